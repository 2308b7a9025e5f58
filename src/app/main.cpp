#include "cli/CommandLine.h"
#include "platform/FontService.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace {
// Commands print only their own results and messages; the toolkit's diagnostics (such as the
// missing runtime folder of a headless session) would read as errors to the user.
void QuietToolkitMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}
} // namespace

int main(int argc, char* argv[]) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    if (IsCommandLineInvocation(args)) {
        // Commands are headless: they draw into images and PDFs, never onto a screen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(QuietToolkitMessages);
        QGuiApplication app(argc, argv);
        InstallQtFontSubstitutions();
        QTextStream out(stdout);
        QTextStream err(stderr);
        const int code = RunCommandLine(args, out, err);
        out.flush();
        err.flush();
        return code;
    }

    QApplication app(argc, argv);
    InstallQtFontSubstitutions();
    // The main window arrives with the window issues; until then the commands are the program.
    QTextStream err(stderr);
    RunCommandLine({QStringLiteral("--help")}, err, err);
    return 0;
}
