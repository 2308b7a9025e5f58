#include "platform/FileSystem.h"

#include "language/AppLanguage.h"
#include "platform/AppError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString FileErrorText(const QString& path, const QString& reason, bool writing,
                      bool wholePath = false) {
    const QString name = wholePath ? QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())
                                   : QFileInfo(path).fileName();
    if (writing)
        return Tr("Не удалось записать файл «%1»: %2", "Cannot write file \"%1\": %2")
            .arg(name, reason);
    return Tr("Не удалось открыть файл «%1»: %2", "Cannot open file \"%1\": %2").arg(name, reason);
}

[[noreturn]] void RaiseFileError(const QString& path, int error, bool writing) {
    // A folder that is not there is only seen in the whole path.
    const bool wholePath = error == ENOENT || error == ENOTDIR;
    const QString reason = SystemErrorText(error);
    throw EFileError(FileErrorText(path, reason, writing, wholePath), reason);
}

[[noreturn]] void RaiseTooLarge(const QString& path) {
    const QString reason = SystemErrorText(EFBIG);
    throw EFileTooLarge(FileErrorText(path, reason, false), reason);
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

/// Gives the new file the owner, group and permission bits of the one it replaces, as far as
/// the system lets us: a file that was private stays private.
void KeepOwnerAndMode(int fd, const struct stat& existing) {
    mode_t mode = existing.st_mode & 07777;
    // Only the owner (or root) may hand a file to another owner or group; without that the
    // set-id bits must not carry over to a file of ours.
    if (::fchown(fd, existing.st_uid, existing.st_gid) != 0)
        mode &= ~mode_t(S_ISUID | S_ISGID);
    ::fchmod(fd, mode); // best effort: the content matters more than the bits
}

void SyncFolderOf(const QString& path) {
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd); // best effort: some file systems refuse to sync a folder
        ::close(fd);
    }
}

// Length of ".{GUID}.tmp", the suffix every temporary name ends with.
constexpr int kTempSuffixLength = 1 + 38 + 4;

/// The longest file name the folder of `path` accepts, in bytes.
long NameLimitOf(const QString& path) {
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    errno = 0;
    const long limit = ::pathconf(dir.constData(), _PC_NAME_MAX);
    return limit > 0 ? limit : NAME_MAX;
}

/// The stand-in for a target name too long to carry the temporary suffix: stable for one
/// target, so that leftovers of that target can still be recognised.
QString ShortTemporaryStem(const QString& fileName) {
    const QByteArray hash =
        QCryptographicHash::hash(fileName.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QLatin1Char('.') + QString::fromLatin1(hash);
}

/// The file-name stem that temporary files of `target` start with.
QString TemporaryStemFor(const QString& target) {
    const QString name = QFileInfo(target).fileName();
    if (QFile::encodeName(name).size() + kTempSuffixLength > NameLimitOf(target))
        return ShortTemporaryStem(name);
    return name;
}

// The temporary files being written right now, for the signal handler. A few fixed slots with
// plain character buffers, because a signal handler may only read memory and call unlink.
constexpr int kTempSlots = 8;
struct TTempSlot {
    std::atomic<bool> Used{false};
    char Path[PATH_MAX + 1] = {};
};
TTempSlot TempSlots[kTempSlots];

/// Registers a temporary file for removal on a signal while the object lives.
class TTempRegistration {
public:
    explicit TTempRegistration(const QByteArray& path) {
        if (path.size() > PATH_MAX)
            return;
        for (TTempSlot& slot : TempSlots) {
            bool expected = false;
            if (slot.Used.load() || !slot.Used.compare_exchange_strong(expected, true))
                continue;
            std::memcpy(slot.Path, path.constData(), size_t(path.size()) + 1);
            std::atomic_signal_fence(std::memory_order_seq_cst);
            FSlot = &slot;
            return;
        }
    }
    ~TTempRegistration() {
        if (FSlot) {
            FSlot->Path[0] = '\0';
            FSlot->Used.store(false);
        }
    }
    TTempRegistration(const TTempRegistration&) = delete;
    TTempRegistration& operator=(const TTempRegistration&) = delete;

private:
    TTempSlot* FSlot = nullptr;
};

extern "C" void RemoveTemporariesAndExit(int signal) {
    for (TTempSlot& slot : TempSlots)
        if (slot.Used.load() && slot.Path[0] != '\0')
            ::unlink(slot.Path);
    // End the way the signal would have ended the process, so that the caller sees it.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

QString SystemErrorText(int error) {
    // The system speaks the locale's language, which need not be the interface's. The English
    // words are those of the C library, so that they read as everywhere else.
    struct TReason {
        int Error;
        const char* Russian;
        const char* English;
    };
    static const TReason reasons[] = {
        {ENOENT, "Нет такого файла или папки", "No such file or directory"},
        {ENOTDIR, "Часть пути не является папкой", "Not a directory"},
        {EISDIR, "Это папка", "Is a directory"},
        {EACCES, "Доступ запрещён", "Permission denied"},
        {EPERM, "Операция не разрешена", "Operation not permitted"},
        {ENOSPC, "На диске не осталось места", "No space left on device"},
        {EDQUOT, "Превышена дисковая квота", "Disk quota exceeded"},
        {EROFS, "Файловая система доступна только для чтения", "Read-only file system"},
        {EFBIG, "Файл слишком велик", "File too large"},
        {EEXIST, "Файл уже существует", "File exists"},
        {ENAMETOOLONG, "Слишком длинное имя файла", "File name too long"},
        {ELOOP, "Слишком много уровней символьных ссылок", "Too many levels of symbolic links"},
        {EIO, "Ошибка ввода-вывода", "Input/output error"},
        {EMFILE, "Открыто слишком много файлов", "Too many open files"},
        {ENFILE, "Открыто слишком много файлов", "Too many open files in system"},
        {EBUSY, "Устройство или ресурс заняты", "Device or resource busy"},
        {ETXTBSY, "Файл занят", "Text file busy"},
        {ENXIO, "Нет такого устройства или адреса", "No such device or address"},
        {ENODEV, "Нет такого устройства", "No such device"},
        {EINVAL, "Недопустимый аргумент", "Invalid argument"},
    };
    for (const TReason& reason : reasons)
        if (reason.Error == error)
            return Tr(reason.Russian, reason.English);
    return QString::fromLocal8Bit(std::strerror(error));
}

QString NewGuidString() {
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

QString TemporaryNameFor(const QString& target) {
    const QFileInfo info(target);
    const QString stem = TemporaryStemFor(target);
    const QString suffix = QLatin1Char('.') + NewGuidString() + QStringLiteral(".tmp");
    if (stem == info.fileName())
        return target + suffix;
    return QDir(info.path()).filePath(stem + suffix);
}

void RemoveStaleTemporaries(const QString& target, int minimumAgeSeconds) {
    const QFileInfo info(target);
    const QRegularExpression pattern(
        QLatin1Char('^') + QRegularExpression::escape(TemporaryStemFor(target)) +
        QStringLiteral(
            "\\.\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}\\.tmp$"));
    const std::time_t now = std::time(nullptr);
    QDirIterator it(info.absolutePath(), QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!pattern.match(it.fileName()).hasMatch())
            continue;
        const QByteArray name = QFile::encodeName(path);
        struct stat st {};
        // lstat: a link with a temporary's name is not ours, and never followed.
        if (::lstat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (now - st.st_mtime <= minimumAgeSeconds)
            continue;
        ::unlink(name.constData());
    }
}

bool IsSameFile(const QString& a, const QString& b) {
    struct stat sa {
    }, sb{};
    const bool hasA = ::stat(QFile::encodeName(a).constData(), &sa) == 0;
    const bool hasB = ::stat(QFile::encodeName(b).constData(), &sb) == 0;
    if (hasA && hasB)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (hasA != hasB)
        return false;
    // Neither exists yet: compare where they would be created.
    const auto canonical = [](const QString& path) {
        const QFileInfo info(path);
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        return QDir(folder.isEmpty() ? info.absolutePath() : folder).filePath(info.fileName());
    };
    return canonical(a) == canonical(b);
}

void RefuseSameFile(const QString& project, const QString& output) {
    if (project.isEmpty() || !IsSameFile(project, output))
        return;
    throw EAppError(Tr("Файл «%1» — это сам проект. Выберите для экспорта другое имя файла.",
                       "The file \"%1\" is the project itself. Choose another file name for the "
                       "export.")
                        .arg(QFileInfo(output).fileName()));
}

void RemoveTemporariesOnSignals() {
    struct sigaction action {};
    action.sa_handler = &RemoveTemporariesAndExit;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (const int signal : {SIGINT, SIGTERM}) {
        // A signal ignored at start stays ignored: a shell starts background jobs with SIGINT
        // ignored, and a Ctrl+C meant for the foreground must not end them.
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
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
        RaiseFileError(target, errno, true);
    SyncFolderOf(target);
}

QString FollowLinks(const QString& path) {
    QString at = path;
    // As many hops as the system itself follows before it gives up with ELOOP.
    for (int hop = 0; hop < 40; ++hop) {
        const QByteArray name = QFile::encodeName(at);
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return at;
        char buffer[PATH_MAX + 1];
        const ssize_t n = ::readlink(name.constData(), buffer, PATH_MAX);
        if (n <= 0)
            return at;
        const QString link = QFile::decodeName(QByteArray(buffer, n));
        at = QDir::isAbsolutePath(link) ? link : QFileInfo(at).dir().filePath(link);
    }
    return at;
}

void WriteFileAtomically(const QString& requested, const QByteArray& bytes) {
    // Through a link the file it points to is replaced, so the link keeps working.
    const QString target = FollowLinks(requested);
    const QByteArray targetName = QFile::encodeName(target);
    struct stat existing {};
    const bool replacing =
        ::stat(targetName.constData(), &existing) == 0 && S_ISREG(existing.st_mode);
    const QString temp = TemporaryNameFor(target);
    const QByteArray tempName = QFile::encodeName(temp);
    const TTempRegistration removedOnSignal(tempName);
    try {
        // O_EXCL: the name is new, so an existing file or link there is never written through.
        int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            RaiseFileError(target, errno, true);
        if (replacing)
            KeepOwnerAndMode(fd, existing);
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
    RemoveStaleTemporaries(target);
}

TFileReadError ReadWholeFileQuietly(const QString& path, qint64 maxBytes, QByteArray& data) {
    data.clear();
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused just below.
    TFd fd{::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (fd.Fd < 0)
        return {TFileReadError::System, errno};
    struct stat st {};
    if (::fstat(fd.Fd, &st) != 0)
        return {TFileReadError::System, errno};
    if (S_ISDIR(st.st_mode))
        return {TFileReadError::System, EISDIR};
    if (!S_ISREG(st.st_mode))
        return {TFileReadError::NotRegular, 0};
    if (st.st_size > maxBytes)
        return {TFileReadError::TooLarge, 0};
    data.reserve(qsizetype(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd.Fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return {TFileReadError::System, errno};
        }
        if (n == 0)
            break;
        if (data.size() + n > maxBytes)
            return {TFileReadError::TooLarge, 0};
        data.append(buffer, n);
    }
    return {};
}

QByteArray ReadWholeFile(const QString& path, qint64 maxBytes) {
    QByteArray data;
    const TFileReadError error = ReadWholeFileQuietly(path, maxBytes, data);
    switch (error.Kind) {
    case TFileReadError::None:
        break;
    case TFileReadError::System:
        RaiseFileError(path, error.Errno, false);
    case TFileReadError::NotRegular: {
        const QString reason = Tr("это не обычный файл", "not a regular file");
        throw EFileError(FileErrorText(path, reason, false), reason);
    }
    case TFileReadError::TooLarge:
        RaiseTooLarge(path);
    }
    return data;
}
