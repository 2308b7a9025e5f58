#pragma once

#include "platform/AppError.h"

#include <QByteArray>
#include <QString>

// The thin layer over POSIX file calls. Everything that writes a user's file goes through
// WriteFileAtomically so that a failed write never damages the file that was there before.

/// The reason behind a failed file operation (an errno value) in the interface language: the
/// system's own words in English, ours in Russian for the reasons a user meets; any other reason
/// in the system's words.
QString SystemErrorText(int error);

/// A new GUID in registry form: 38 characters, braces, upper-case hex in 8-4-4-4-12 groups.
QString NewGuidString();

/// The temporary name used while writing `target`: target + "." + GUID + ".tmp". When that name
/// would pass the folder's name-length limit although the target's own name does not, a short
/// name in the same folder is used instead: "." + a hash of the target's name + "." + GUID +
/// ".tmp".
QString TemporaryNameFor(const QString& target);

/// Removes temporary files that earlier writes of `target` left behind when they were killed:
/// regular files in its folder named exactly as TemporaryNameFor names them, last changed more
/// than `minimumAgeSeconds` ago (a write still running elsewhere keeps its file). Best effort.
void RemoveStaleTemporaries(const QString& target, int minimumAgeSeconds = 60);

/// True when `a` and `b` name the same file: the same device and inode when both exist, else
/// the same canonical path (a file about to be created compared through its folder).
bool IsSameFile(const QString& a, const QString& b);

/// Refuses to write an export over the project it comes from: throws EAppError with a message in
/// the interface language when `output` is the same file as `project`. Nothing is written.
void RefuseSameFile(const QString& project, const QString& output);

/// Makes SIGINT and SIGTERM remove the temporary file of a write in progress before the process
/// ends, so that an interrupted command leaves nothing behind. The command line installs it.
/// A signal that was ignored when the process started stays ignored.
void RemoveTemporariesOnSignals();

/// Flushes `temp` to disk, renames it over `target` and flushes the folder.
/// Throws EAppError with the system's message when the rename fails.
void ReplaceFile(const QString& temp, const QString& target);

/// The file `path` names once symbolic links are followed (relative links from their own folder);
/// `path` itself when it is no link. A link to a file not there yet gives where it would be.
QString FollowLinks(const QString& path);

/// Writes `bytes` under a temporary name beside `target`, then replaces `target` in one step.
/// When `target` is a symbolic link, the file it points to is replaced and the link stays. A
/// replaced file's permission bits, owner and group carry over (owner and group where the system
/// allows). The temporary file is removed on every path; on failure `target` is left as it was
/// and EFileError carries the system's message. A hard link is not kept: the name written
/// gets a new file, the other names keep the old content.
void WriteFileAtomically(const QString& target, const QByteArray& bytes);

/// A file that could not be read or written: the message names the file, Reason() holds only
/// what went wrong ("No such file or directory"), for callers that name the file themselves.
class EFileError : public EAppError {
public:
    EFileError(const QString& message, const QString& reason)
        : EAppError(message), FReason(reason) {}

    /// What went wrong, without the file's name.
    const QString& Reason() const noexcept { return FReason; }

private:
    QString FReason;
};

/// Raised by ReadWholeFile for a file above its size limit, so that a caller can word the refusal
/// in its own terms.
class EFileTooLarge : public EFileError {
public:
    using EFileError::EFileError;
};

/// Why ReadWholeFileQuietly stopped.
struct TFileReadError {
    enum TKind { None, System, NotRegular, TooLarge };
    TKind Kind = None;
    int Errno = 0; ///< for System
};

/// ReadWholeFile without a message: fills `data` and returns Kind None, or says why it could not.
/// Makes no text, so it may run on any thread.
TFileReadError ReadWholeFileQuietly(const QString& path, qint64 maxBytes, QByteArray& data);

/// Reads a whole regular file. Throws EAppError with the system's message when it cannot be read
/// or is not a regular file (a pipe or device could block or never end), and EFileTooLarge when
/// it is larger than `maxBytes` (so that a huge file is refused before it is read).
QByteArray ReadWholeFile(const QString& path, qint64 maxBytes);
