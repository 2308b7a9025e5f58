#include "cli/CommandLine.h"
#include "platform/FontService.h"

#include <QGuiApplication>

#include <cstdio>
#include <memory>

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

} // namespace

int main(int argc, char* argv[]) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    // The main window is not part of this build yet: without a command the program shows what
    // it can do (the help, or the summary of the project it was given), headless like a command.
    if (!IsCommandLineInvocation(args))
        args = args.isEmpty() ? QStringList{QStringLiteral("--help")}
                              : QStringList{QStringLiteral("info"), args.front()};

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
