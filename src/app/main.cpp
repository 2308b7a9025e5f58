#include "app/MainForm.h"
#include "app/WindowApplication.h"
#include "cli/CommandLine.h"
#include "language/AppLanguage.h"
#include "platform/FontService.h"
#include "project/BookPreload.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

QtMessageHandler DefaultQtMessageHandler = nullptr;

/// A command's stderr carries its own messages; Qt's notice about a missing XDG_RUNTIME_DIR
/// (usual in containers and CI) is noise there.
void CommandLineQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith(QLatin1String("QStandardPaths: ")))
        return;
    if (DefaultQtMessageHandler)
        DefaultQtMessageHandler(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

/// True when Qt could reach a screen: an X11 or Wayland display, or a platform chosen by hand.
bool DisplayAvailable() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

/// The desktop program: the main window, with `project` open when one is given.
int RunWindow(int argc, char* argv[], const QStringList& args) {
    if (!DisplayAvailable()) {
        UseEnglish = LanguageSettingIsEnglish();
        const QString commands = CommandNames().join(QStringLiteral(", "));
        std::fprintf(stderr, "%s\n",
                     qPrintable(Tr("cantiloom: нет дисплея для окна (ни X11, ни Wayland); без "
                                   "дисплея работают команды %1 (cantiloom --help).",
                                   "cantiloom: no display for the window (neither X11 nor "
                                   "Wayland); without a display these commands work: %1 "
                                   "(cantiloom --help).")
                                    .arg(commands)));
        return 1;
    }
    // The project is read while Qt starts and the window is built.
    std::optional<TBookPreload> preload;
    if (!args.isEmpty())
        preload.emplace(args.front());
    DefaultQtMessageHandler = qInstallMessageHandler(&CommandLineQtMessages);
    QApplication app(argc, argv);
    SetUpWindowApplication(app);
    TSongbookForm form;
    if (preload)
        form.OpenStartupProject(args.front(), *preload);
    form.show();
    return app.exec();
}

} // namespace

int main(int argc, char* argv[]) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    // Without a command the program is the desktop window, optionally with a project to open.
    if (!IsCommandLineInvocation(args))
        return RunWindow(argc, argv, args);

    // Commands are headless: they draw into images and PDFs, never onto a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    DefaultQtMessageHandler = qInstallMessageHandler(&CommandLineQtMessages);
    QGuiApplication app(argc, argv);
    InstallQtFontSubstitutions();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int code = RunCommandLine(args, out, err);
    out.flush();
    err.flush();
    return code;
}
