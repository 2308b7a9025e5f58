#include "platform/FileStamp.h"

#include <QCryptographicHash>
#include <QFile>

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
    // alone a change of equal length: the hash settles it.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return stamp;
    stamp.Exists = true;
    stamp.Size = qint64(st.st_size);
    stamp.ModifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.Hash = hash.result();
    return stamp;
}
