#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

/// Path of a file in the source tree (fixtures, examples).
QString SourcePath(const QString& relative);

/// Reads a whole file; empty when it cannot be read.
QByteArray ReadFileBytes(const QString& path);

/// Writes a whole file, creating or truncating it; false on failure.
bool WriteFileBytes(const QString& path, const QByteArray& bytes);

/// The names in `dir` that end in ".tmp" (left-over temporary files).
QStringList TempFilesIn(const QString& dir);

/// Result of running a program to completion.
struct TProcessResult {
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;
};

/// Runs `program` with `args` and waits for it (at most two minutes); `env` replaces the
/// inherited environment when it is not empty.
TProcessResult RunProcess(const QString& program, const QStringList& args,
                          const QProcessEnvironment& env = QProcessEnvironment());

/// Runs the built cantiloom executable.
TProcessResult RunCantiloom(const QStringList& args);

/// Sets UseEnglish for the lifetime of the object and restores it afterwards.
class TLanguageScope {
public:
    explicit TLanguageScope(bool english);
    ~TLanguageScope();

private:
    bool FSaved;
};
