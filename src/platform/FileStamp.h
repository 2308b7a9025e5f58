#pragma once

#include <QByteArray>
#include <QString>

/// What a file looked like at one moment: enough to tell later whether another program changed
/// it (its size, its modification time in nanoseconds and a hash of its bytes).
struct TFileStamp {
    bool Exists = false;
    qint64 Size = 0;
    qint64 ModifiedNs = 0;
    QByteArray Hash;

    friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};

/// The stamp of the file `path` now (links followed); Exists is false when it cannot be read.
TFileStamp FileStampOf(const QString& path);
