#pragma once

#include "project/JsonMembers.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

// The headless commands of the executable. Each command lives in its own file and registers
// itself with a static TCommandRegistration, so adding one touches no shared table.

/// Exit codes of every command.
enum TExitCode : int { ExitOk = 0, ExitFailure = 1, ExitUsage = 2 };

/// The parsed arguments handed to a command.
struct TCommandArgs {
    QStringList Positional; ///< the arguments after the command name, options removed
    QSet<QString> Flags;    ///< options without the leading "--" ("json", "hb", "instrument")
    QHash<QString, QString> Values; ///< the value of each option that takes one ("instrument")
    QTextStream* Out = nullptr;
    QTextStream* Err = nullptr;
    QString Usage; ///< the running command's usage line, for its wrong-usage messages

    /// True when the flag was given.
    bool Has(const QString& flag) const { return Flags.contains(flag); }
    /// The value given to an option that takes one; null when it was not given.
    QString Value(const QString& option) const { return Values.value(option); }
};

/// One command: its name, the flags it accepts, a one-line usage and what it does.
struct TCommand {
    QString Name;
    QStringList AcceptedFlags;
    QString Usage;   ///< e.g. "info [--json] PROJECT.cbk"
    int Order = 100; ///< position in --help
    int (*Run)(const TCommandArgs& args) = nullptr;
    QString (*Summary)() = nullptr; ///< one line for --help, in the current language
};

/// Registers a command at static-initialisation time.
struct TCommandRegistration {
    explicit TCommandRegistration(TCommand command);
};

/// The names of all commands, in the order of the help.
QStringList CommandNames();

/// True when `args` (without the program name) ask for a command rather than the window.
bool IsCommandLineInvocation(const QStringList& args);

/// Runs the command line `args` (without the program name) and returns the exit code.
/// Options may stand anywhere: --help, --version, --lang ru|en and each command's flags.
int RunCommandLine(const QStringList& args, QTextStream& out, QTextStream& err);

/// Prints a wrong-usage message and the running command's usage line; returns ExitUsage.
int CommandUsageError(const TCommandArgs& args, const QString& message);

/// The song number argument `text` (a whole number from 1) in `number`; false after printing a
/// wrong-usage message, so the caller returns ExitUsage.
bool ReadSongNumber(const TCommandArgs& args, const QString& text, int& number);

/// True when the book has a song `number` (from 1); otherwise prints a wrong-usage message
/// naming how many songs there are, so the caller returns ExitUsage.
bool CheckSongNumber(const TCommandArgs& args, qsizetype songCount, int number);

/// Prints each warning of a command that succeeded (such as a character printed as "□") as one
/// line on the error stream.
void PrintWarnings(const TCommandArgs& args, const QStringList& warnings);

/// Runs `body` and returns what it returns. An error it raises is printed on the error stream as
/// `failurePrefix` (in the interface language, such as "Could not export the song: ") followed
/// by its message, and gives ExitFailure.
int RunReportingErrors(const TCommandArgs& args, const std::function<int()>& body,
                       const QString& failurePrefix = QString());

/// Loads the project at `project`, checks that it has song `number` (from 1), lets `edit`
/// change that song (the book's cover at hand) and saves the project in place when `edit` returns
/// true. Wrong song numbers and errors are reported as CheckSongNumber and RunReportingErrors do;
/// the file is left alone unless the edit succeeded. Returns the exit code.
int EditProjectSong(const TCommandArgs& args, const QString& project, int number,
                    const std::function<bool(TJson& song, const TJson& cover)>& edit,
                    const QString& failurePrefix);
