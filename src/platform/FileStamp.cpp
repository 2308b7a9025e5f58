#include "platform/FileStamp.h"

#include <QFile>
#include <QHashFunctions>

#include <sys/stat.h>

TFileStamp FileStampOf(const QString& path) {
    TFileStamp stamp;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return stamp;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return stamp;
    // The time alone can miss a change within the file system's time resolution, and the size
    // alone a change of equal length: the hash settles it. Stamps are only compared within one
    // run of the program, so a fast 64-bit hash with a fixed seed serves (a cryptographic one
    // made opening a big songbook measurably slower).
    size_t hash = 0;
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(chunk.data(), chunk.size());
        if (n < 0)
            return stamp;
        if (n == 0)
            break;
        hash = qHashBits(chunk.constData(), size_t(n), hash);
    }
    stamp.Exists = true;
    stamp.Size = qint64(st.st_size);
    stamp.ModifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.Hash = QByteArray(reinterpret_cast<const char*>(&hash), sizeof hash);
    return stamp;
}
