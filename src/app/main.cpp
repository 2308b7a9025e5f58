#include "app/AppLanguage.h"
#include "app/AppLanguageUi.h"
#include "cli/CommandLine.h"
#include "platform/FontService.h"

#include <QApplication>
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

    if (IsCommandLineInvocation(args)) {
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

    QApplication app(argc, argv);
    InstallQtFontSubstitutions();
    UseEnglish = LanguageSettingIsEnglish();
    InstallQtMessageBox();
    // The main window arrives with the window issues; until then the commands are the program.
    QTextStream err(stderr);
    RunCommandLine({QStringLiteral("--help")}, err, err);
    return 0;
}
