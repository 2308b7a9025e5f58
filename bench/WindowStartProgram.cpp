// A program start as the user has it, measured from outside as a whole process (loader, Qt,
// platform, fonts, the window): bench/compare.sh times
//   bench_window_start BOOK.cbk   the program's window with BOOK open, as `cantiloom BOOK.cbk`
//   bench_window_start --empty    a yardstick: a one-widget Qt program's window, nothing in it
//   bench_window_start --hello    a yardstick that shows text: Qt's "Hello world!" push button
// Each ends as soon as its window is shown and painted, without tearing anything down.
#include "app/MainForm.h"
#include "app/WindowApplication.h"
#include "project/BookPreload.h"

#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

/// Shows the window, lets it paint once, and ends the process there.
[[noreturn]] void ShowAndEnd(QWidget& window) {
    window.show();
    QCoreApplication::processEvents();
    window.repaint();
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_window_start BOOK.cbk | --empty | --hello\n");
        return 2;
    }
    const bool yardstick =
        std::strcmp(argv[1], "--empty") == 0 || std::strcmp(argv[1], "--hello") == 0;
    // As the program does: the project is read while Qt starts and the window is built.
    std::optional<TBookPreload> preload;
    if (!yardstick)
        preload.emplace(QString::fromLocal8Bit(argv[1]));
    QApplication app(argc, argv);
    if (std::strcmp(argv[1], "--empty") == 0) {
        QWidget window;
        window.resize(1394, 723);
        ShowAndEnd(window);
    }
    if (std::strcmp(argv[1], "--hello") == 0) {
        QPushButton button(QStringLiteral("Hello world!"));
        button.resize(1394, 723);
        ShowAndEnd(button);
    }
    SetUpWindowApplication(app);
    TSongbookForm form;
    form.OpenStartupProject(QString::fromLocal8Bit(argv[1]), *preload);
    ShowAndEnd(form);
}
