#include "platform/FileSystem.h"

#include "app/AppLanguage.h"
#include "platform/AppError.h"

#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemMessage(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString FileErrorText(const QString& path, const QString& reason, bool writing) {
    const QString name = QFileInfo(path).fileName();
    if (writing)
        return Tr("Не удалось записать файл «%1»: %2", "Cannot write file \"%1\": %2")
            .arg(name, reason);
    return Tr("Не удалось открыть файл «%1»: %2", "Cannot open file \"%1\": %2").arg(name, reason);
}

[[noreturn]] void RaiseFileError(const QString& path, int error, bool writing) {
    throw EAppError(FileErrorText(path, SystemMessage(error), writing));
}

[[noreturn]] void RaiseTooLarge(const QString& path) {
    throw EFileTooLarge(FileErrorText(path, SystemMessage(EFBIG), false));
}

/// Closes a descriptor on scope exit; the write path closes explicitly to see close errors.
struct TFd {
    int Fd = -1;
    ~TFd() {
        if (Fd >= 0)
            ::close(Fd);
    }
};

bool WriteAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(std::min<qint64>(size, 1 << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

void SyncFolderOf(const QString& path) {
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd); // best effort: some file systems refuse to sync a folder
        ::close(fd);
    }
}

} // namespace

QString NewGuidString() {
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

QString TemporaryNameFor(const QString& target) {
    return target + QLatin1Char('.') + NewGuidString() + QStringLiteral(".tmp");
}

void ReplaceFile(const QString& temp, const QString& target) {
    const QByteArray from = QFile::encodeName(temp);
    const QByteArray to = QFile::encodeName(target);
    {
        TFd fd{::open(from.constData(), O_RDONLY | O_CLOEXEC)};
        if (fd.Fd < 0 || ::fsync(fd.Fd) != 0)
            RaiseFileError(target, errno, true);
    }
    if (::rename(from.constData(), to.constData()) != 0)
        throw EAppError(SystemMessage(errno));
    SyncFolderOf(target);
}

void WriteFileAtomically(const QString& target, const QByteArray& bytes) {
    const QString temp = TemporaryNameFor(target);
    const QByteArray tempName = QFile::encodeName(temp);
    try {
        // O_EXCL: the name is new, so an existing file or link there is never written through.
        int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            RaiseFileError(target, errno, true);
        const bool written = WriteAll(fd, bytes.constData(), bytes.size());
        const int writeError = errno;
        const bool synced = written && ::fsync(fd) == 0;
        const int syncError = errno;
        const bool closed = ::close(fd) == 0;
        if (!written)
            RaiseFileError(target, writeError, true);
        if (!synced)
            RaiseFileError(target, syncError, true);
        if (!closed)
            RaiseFileError(target, errno, true);
        ReplaceFile(temp, target);
    } catch (...) {
        ::unlink(tempName.constData());
        throw;
    }
    ::unlink(tempName.constData()); // normally gone after the rename; a no-op then
}

QByteArray ReadWholeFile(const QString& path, qint64 maxBytes) {
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused just below.
    TFd fd{::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (fd.Fd < 0)
        RaiseFileError(path, errno, false);
    struct stat st {};
    if (::fstat(fd.Fd, &st) != 0)
        RaiseFileError(path, errno, false);
    if (S_ISDIR(st.st_mode))
        RaiseFileError(path, EISDIR, false);
    if (!S_ISREG(st.st_mode))
        throw EAppError(
            FileErrorText(path, Tr("это не обычный файл", "not a regular file"), false));
    if (st.st_size > maxBytes)
        RaiseTooLarge(path);
    QByteArray data;
    data.reserve(qsizetype(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd.Fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            RaiseFileError(path, errno, false);
        }
        if (n == 0)
            break;
        if (data.size() + n > maxBytes)
            RaiseTooLarge(path);
        data.append(buffer, n);
    }
    return data;
}
