/*
 * Gives tests file access, child processes and a language switch; the source folder and the
 * program's path are macros fixed at compile time.
 */
#include "TestSupport.h"

#include "language/AppLanguage.h"

#include <QDir>
#include <QFile>
#include <QProcess>

QString SourcePath(const QString& relative) {
    return QStringLiteral(CANTILOOM_SOURCE_DIR "/") + relative;
}

QByteArray ReadFileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

QStringList TempFilesIn(const QString& dir) {
    // Hidden is needed to list temporary files whose names start with a dot.
    return QDir(dir).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden);
}

TProcessResult RunProcess(const QString& program, const QStringList& args,
                          const QProcessEnvironment& env) {
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.start(program, args);
    TProcessResult r;
    // A program that has not started within 30 seconds yields the defaults: ExitCode -1 and empty
    // output.
    if (!p.waitForStarted(30000))
        return r;
    // Gives the child end-of-file on its standard input, so it cannot wait for input that never
    // comes.
    p.closeWriteChannel();
    p.waitForFinished(120000);
    // A crash is reported as -1, like a failed start.
    r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Out = p.readAllStandardOutput();
    r.Err = p.readAllStandardError();
    return r;
}

TProcessResult RunCantiloom(const QStringList& args) {
    return RunProcess(QStringLiteral(CANTILOOM_BINARY), args);
}

TLanguageScope::TLanguageScope(bool english) : FSaved(UseEnglish) {
    UseEnglish = english;
}

TLanguageScope::~TLanguageScope() {
    UseEnglish = FSaved;
}
