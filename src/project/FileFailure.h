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

/// What went wrong, to follow the colon of FileFailureText: for a project "файл пуст" / "the
/// file is empty", "это не текстовый файл" / "not a text file", "файл обрезан или повреждён" /
/// "the file is truncated or damaged", "это не песенник Cantiloom" / "not a Cantiloom songbook",
/// "песенник более новой версии" / "made by a newer version"; the system's reason for a file
/// that cannot be read; otherwise the error's own message, as a phrase.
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
    Damaged,     ///< a project cut short or broken: JSON that ends early, or parts missing
    NotSongbook, ///< text that is not a project at all, or another program's JSON
    Newer,       ///< a project version this program does not know yet
    Other        ///< anything else (the message says what)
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
