#pragma once

#include <QString>

// Commands that change a project read it, change it and write it back. Two of them at once
// would each write their own version and one change would be lost, so they take turns through
// an advisory lock on a small file beside the project.

/// How long a command waits for another program's change of the same project.
inline constexpr int kProjectLockWaitMs = 10000;

/// The lock file of a project: ".NAME.lock" beside the file the project's path leads to (links
/// followed, so that every name of one project shares one lock).
QString ProjectLockPath(const QString& project);

/// Holds the exclusive lock of a project while it lives; the lock file is removed when it ends.
/// Construction waits up to `waitMs` for another holder, then throws EAppError "The songbook
/// "X" is being changed by another program." in the interface language; a lock file that
/// cannot be made throws EAppError with the system's reason.
class TProjectLock {
public:
    explicit TProjectLock(const QString& project, int waitMs = kProjectLockWaitMs);
    ~TProjectLock();
    TProjectLock(const TProjectLock&) = delete;
    TProjectLock& operator=(const TProjectLock&) = delete;

private:
    QString FPath;
    int FFd = -1;
};
