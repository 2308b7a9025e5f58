/*
 * Parses the command line and hands it to one of the commands that registered themselves.
 * Registrations fill a shared list during static initialisation; later RunCommandLine sorts the
 * arguments into positionals, flags and values, settles the message language, answers --help and
 * --version, and calls the chosen command. A running command calls back into the helpers here to
 * check song numbers, report errors and edit a project under its lock. Messages follow the global
 * UseEnglish, so RunCommandLine sets it before it can print one.
 */
#include "cli/CommandLine.h"

#include "language/AppLanguage.h"
#include "platform/AppError.h"
#include "platform/FileSystem.h"
#include "project/FileFailure.h"
#include "project/ProjectLock.h"
#include "project/SongbookProject.h"

#include <algorithm>
#include <exception>
#include <new>
#include <vector>

namespace {

// A function-local static is built on first use, so a registration in another source file can add
// its command whatever order the files are initialised in.
std::vector<TCommand>& Commands() {
    static std::vector<TCommand> commands;
    return commands;
}

// The pointer aims into the vector, so it stays valid only while no further command is registered.
const TCommand* FindCommand(const QString& name) {
    for (const TCommand& c : Commands())
        if (c.Name == name)
            return &c;
    return nullptr;
}

// Equal orders fall back to the name, since std::sort is not stable and the registration order
// across source files is not fixed. The result runs, for example, export-book (20), export-song
// (30), chords (40), capo (55).
std::vector<const TCommand*> SortedCommands() {
    std::vector<const TCommand*> sorted;
    for (const TCommand& c : Commands())
        sorted.push_back(&c);
    std::sort(sorted.begin(), sorted.end(), [](const TCommand* a, const TCommand* b) {
        return a->Order != b->Order ? a->Order < b->Order : a->Name < b->Name;
    });
    return sorted;
}

void PrintHelp(QTextStream& out) {
    const std::vector<const TCommand*> sorted = SortedCommands();
    out << Tr("Использование:", "Usage:") << '\n';
    for (const TCommand* c : sorted) {
        out << "  cantiloom " << c->Usage << '\n';
        if (c->Summary)
            out << "      " << c->Summary() << '\n';
    }
    out << '\n' << Tr("Параметры:", "Options:") << '\n';
    out << "  --lang ru|en   " << Tr("язык сообщений", "language of messages") << '\n';
    out << "  --help         " << Tr("эта справка", "this help") << '\n';
    out << "  --version      " << Tr("версия программы", "program version") << '\n';
}

int UsageError(QTextStream& err, const QString& message) {
    err << message << '\n' << Tr("Подробнее: cantiloom --help", "See: cantiloom --help") << '\n';
    return ExitUsage;
}

} // namespace

TCommandRegistration::TCommandRegistration(TCommand command) {
    Commands().push_back(std::move(command));
}

// Usage is empty until RunCommandLine has found the command and accepted its flags; without it the
// message points to --help.
int CommandUsageError(const TCommandArgs& args, const QString& message) {
    if (args.Usage.isEmpty())
        return UsageError(*args.Err, message);
    *args.Err << message << '\n'
              << Tr("Использование: cantiloom ", "Usage: cantiloom ") << args.Usage << '\n';
    return ExitUsage;
}

bool ReadSongNumber(const TCommandArgs& args, const QString& text, int& number) {
    bool isNumber = false;
    // toInt gives 0 for text that is no number or does not fit an int, so number is overwritten
    // even when the result is false.
    number = text.toInt(&isNumber);
    if (isNumber && number >= 1)
        return true;
    CommandUsageError(args, Tr("Номер песни должен быть целым числом от 1: %1",
                               "The song number must be a whole number from 1: %1")
                                .arg(text));
    return false;
}

// Tests the upper bound only and relies on ReadSongNumber for the lower one. With 3 songs, 3
// passes and 4 is refused.
bool CheckSongNumber(const TCommandArgs& args, qsizetype songCount, int number) {
    if (qsizetype(number) <= songCount)
        return true;
    CommandUsageError(
        args, Tr("В проекте нет песни %1 (песен: %2).", "The project has no song %1 (songs: %2).")
                  .arg(number)
                  .arg(songCount));
    return false;
}

void PrintWarnings(const TCommandArgs& args, const QStringList& warnings) {
    for (const QString& warning : warnings)
        *args.Err << warning << '\n';
}

// Handlers are tried from top to bottom, so std::bad_alloc must stand before its base
// std::exception to get its own message. An exception of a type not listed passes on to the
// caller.
int RunReportingErrors(const TCommandArgs& args, const std::function<int()>& body,
                       const QString& failurePrefix) {
    QString message;
    try {
        return body();
    } catch (const EOpenFailure& e) {
        *args.Err << e.Message() << '\n'; // names the file and says why: no prefix needed
        return ExitFailure;
    } catch (const EAppError& e) {
        message = e.Message();
    } catch (const std::bad_alloc&) {
        message = Tr("Недостаточно памяти.", "Out of memory.");
    } catch (const std::exception& e) {
        message = QString::fromLocal8Bit(e.what());
    }
    *args.Err << failurePrefix << message << '\n';
    return ExitFailure;
}

int EditProjectSong(const TCommandArgs& args, const QString& project, int number,
                    const std::function<bool(TJson& song, const TJson& cover)>& edit,
                    const QString& failurePrefix) {
    return RunReportingErrors(
        args,
        [&] {
            const TProjectLock lock(project); // read, change and write in one turn
            // Loaded after the lock is taken, which is held until the lambda returns or throws and
            // so covers the write too.
            TJson book = OpenBook(project);
            TJson& songs = BookSongs(book);
            if (!CheckSongNumber(args, qsizetype(songs.size()), number))
                return int(ExitUsage);
            // The edit works on a reference into book, so its changes are in what gets written;
            // song 3 is element 2. If it throws, the write is skipped; if it returns false, the
            // write is skipped too but the exit code is still ExitOk.
            if (edit(songs[size_t(number - 1)], BookCover(std::as_const(book))))
                WriteBookFile(project, book);
            return int(ExitOk);
        },
        failurePrefix);
}

QStringList CommandNames() {
    QStringList names;
    for (const TCommand* c : SortedCommands())
        names << c->Name;
    return names;
}

// No arguments, or a lone "my.cbk", mean the window; a lone "chords" or "--help" is a command
// line. Two or more arguments always count as one, whether or not the first names a command.
bool IsCommandLineInvocation(const QStringList& args) {
    if (args.isEmpty())
        return false;
    // A single non-option argument that is not a command is a project to open in the window.
    return !(args.size() == 1 && !args.front().startsWith(QLatin1String("--")) &&
             !FindCommand(args.front()));
}

namespace {

// The options that take the next argument as their value.
const QSet<QString> kValueOptions = {QStringLiteral("instrument")};

} // namespace

// Malformed options return from inside the loop. After it the checks run in a fixed order:
// language, help, version, command name, flags, missing command.
int RunCommandLine(const QStringList& args, QTextStream& out, QTextStream& err) {
    TCommandArgs parsed;
    parsed.Out = &out;
    parsed.Err = &err;
    // The setting first, so that even a usage error about --lang is in the user's language.
    UseEnglish = LanguageSettingIsEnglish();
    QString lang;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // A bare "--" makes everything after it positional, even names starting with dashes. "-1"
        // is positional in any case.
        if (optionsEnded || !a.startsWith(QLatin1String("--")) || a == QLatin1String("-")) {
            parsed.Positional << a;
        } else if (a == QLatin1String("--")) {
            optionsEnded = true;
        } else if (a == QLatin1String("--lang")) {
            if (i + 1 >= args.size())
                return UsageError(
                    err, Tr("Не указан язык: --lang ru|en", "Missing language: --lang ru|en"));
            lang = args[++i];
        } else if (a.startsWith(QLatin1String("--lang="))) {
            lang = a.mid(7);
        } else if (const qsizetype equals = a.indexOf(u'='); equals > 2) {
            // In "--instrument=ID" equals is 12, so the name is the 10 characters from 2 and the
            // value starts at 13. The condition equals > 2 leaves "--=x", which has no name, to
            // the last branch.
            parsed.Flags << a.sliced(2, equals - 2);
            parsed.Values.insert(a.sliced(2, equals - 2), a.sliced(equals + 1));
        } else if (kValueOptions.contains(a.mid(2))) {
            if (i + 1 >= args.size())
                return UsageError(err, Tr("Не указано значение: %1", "Missing value: %1").arg(a));
            // The name goes into Flags as well, so the check of accepted flags covers it. The ++i
            // below steps over the value, which would otherwise be parsed as an argument of its
            // own.
            parsed.Flags << a.mid(2);
            parsed.Values.insert(a.mid(2), args[++i]);
        } else {
            parsed.Flags << a.mid(2);
        }
    }

    // A null lang means the option was not given and the stored setting stands. If it is repeated,
    // the last one counts.
    if (!lang.isNull()) {
        if (lang != QLatin1String("ru") && lang != QLatin1String("en"))
            return UsageError(
                err, Tr("Неизвестный язык: %1 (ru или en)", "Unknown language: %1 (ru or en)")
                         .arg(lang));
        UseEnglish = lang == QLatin1String("en");
    }

    // Answered before the command is looked up, so --help works even beside an unknown command or
    // option.
    if (parsed.Flags.contains(QStringLiteral("help"))) {
        PrintHelp(out);
        return ExitOk;
    }
    if (parsed.Flags.contains(QStringLiteral("version"))) {
        out << "cantiloom " << CANTILOOM_VERSION << '\n';
        return ExitOk;
    }
    const TCommand* command = nullptr;
    if (!parsed.Positional.isEmpty()) {
        const QString name = parsed.Positional.takeFirst();
        command = FindCommand(name);
        if (!command)
            return UsageError(err, Tr("Неизвестная команда: %1", "Unknown command: %1").arg(name));
    }
    // Without a command no flag is acceptable, so "--json" alone is reported as an unknown option
    // and not as a missing command.
    for (const QString& flag : std::as_const(parsed.Flags))
        if (!command || !command->AcceptedFlags.contains(flag))
            return UsageError(err,
                              Tr("Неизвестный параметр: --%1", "Unknown option: --%1").arg(flag));
    if (!command)
        return UsageError(err, Tr("Не указана команда.", "No command given."));
    parsed.Usage = command->Usage;
    // An interrupted export removes its unfinished temporary file before the process ends.
    RemoveTemporariesOnSignals();
    return command->Run(parsed);
}
