#pragma once

#include "platform/AppError.h"
#include "project/JsonMembers.h"

#include <QString>

#include <exception>

// One wording for every file that cannot be taken in: the message names the file and says what
// is wrong with it, the same in the window and in the commands.

/// What the file was meant to be.
enum class TFileRole {
    Songbook,    ///< a project opened, or changed by a command
    SongFile,    ///< a file whose songs are imported
    CoverPicture ///< a picture taken for the cover
};

/// "Не удалось открыть песенник «x.cbk»: reason" / "Could not open the songbook "x.cbk": reason",
/// and the same for an imported file and a cover picture; the file is named without its folder.
QString FileFailureText(TFileRole role, const QString& path, const QString& reason);

/// What went wrong, to follow the colon of FileFailureText: for a project the reader's own
/// message whole ("Некорректный файл проекта." / "Invalid project file." and the rest of its
/// table), followed by what more is known in parentheses ("Invalid project file. (The file is
/// empty.)", "Unsupported project version. (It was saved by a newer version of Cantiloom.)");
/// the system's reason for a file that cannot be read; otherwise the error's own message, as a
/// phrase.
QString FailureReason(const std::exception& error);

/// An error whose message already names the file; shown as it is, without a further prefix.
class EOpenFailure : public EAppError {
public:
    using EAppError::EAppError;
};

/// What is wrong with a file that is not a loadable project, as far as it can be told.
enum class TBookProblem {
    Empty,       ///< no bytes, or nothing but the byte-order mark and blanks
    NotText,     ///< bytes that are not UTF-8 text
    Damaged,     ///< a project cut short: JSON that starts like one and ends early
    NotSongbook, ///< text that is not a project at all, or another program's JSON
    Newer,       ///< a project version this program does not know yet
    Other        ///< anything else: the message says all there is (a missing song list…)
};

/// Raised by LoadBook and ParseBookBytes when the bytes are not a loadable project; the message
/// is the project reader's own ("Invalid project file." and so on), Problem() says more.
class EBookLoadError : public EAppError {
public:
    EBookLoadError(const QString& message, TBookProblem problem)
        : EAppError(message), FProblem(problem) {}

    /// What is wrong with the file.
    TBookProblem Problem() const noexcept { return FProblem; }

private:
    TBookProblem FProblem;
};

/// LoadBook whose error names the file: throws EOpenFailure "Could not open the songbook "x.cbk":
/// reason". The commands and the window open projects through it.
TJson OpenBook(const QString& path);
