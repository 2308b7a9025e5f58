#include "project/ProjectLock.h"

#include "language/AppLanguage.h"
#include "platform/AppError.h"
#include "platform/FileSystem.h"
#include "project/FileFailure.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kPollMs = 25;

/// True when the descriptor still holds the file that has the lock file's name: a holder
/// removes the file before it lets go, and whoever waited on that removed file must start over.
bool StillNamed(int fd, const QByteArray& path) {
    struct stat held {
    }, named{};
    return ::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

} // namespace

QString ProjectLockPath(const QString& project) {
    const QFileInfo real(FollowLinks(project));
    return real.dir().filePath(QLatin1Char('.') + real.fileName() + QStringLiteral(".lock"));
}

TProjectLock::TProjectLock(const QString& project, int waitMs) : FPath(ProjectLockPath(project)) {
    const QByteArray name = QFile::encodeName(FPath);
    const auto raiseSystemError = [&](int error) {
        throw EAppError(FileFailureText(TFileRole::Songbook, project, SystemErrorText(error)));
    };
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        FFd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (FFd < 0)
            raiseSystemError(errno);
        while (::flock(FFd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EINTR)
                continue;
            if (error != EWOULDBLOCK || waited.elapsed() >= waitMs) {
                ::close(FFd);
                FFd = -1;
                if (error != EWOULDBLOCK)
                    raiseSystemError(error);
                throw EAppError(Tr("Песенник «%1» сейчас изменяет другая программа.",
                                   "The songbook \"%1\" is being changed by another program.")
                                    .arg(QFileInfo(project).fileName()));
            }
            QThread::msleep(kPollMs);
        }
        if (StillNamed(FFd, name))
            return;
        ::close(FFd); // the holder removed it meanwhile: take the current one
        FFd = -1;
    }
}

TProjectLock::~TProjectLock() {
    // Removed while still held, so no one can take this file after we let go.
    ::unlink(QFile::encodeName(FPath).constData());
    ::close(FFd);
}
