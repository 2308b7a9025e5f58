#pragma once

#include <QByteArray>

// Big-endian reads and writes in TrueType (sfnt) data and its checksum, shared by the font
// file tools. Callers check the bounds first.

/// The 32-bit big-endian value at `at`.
inline quint32 SfntU32(const QByteArray& d, qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(d.constData()) + at;
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

/// The 16-bit big-endian value at `at`.
inline quint16 SfntU16(const QByteArray& d, qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(d.constData()) + at;
    return quint16((p[0] << 8) | p[1]);
}

/// Overwrites four bytes at `at` with a 32-bit big-endian value.
inline void SetSfntU32(QByteArray& d, qsizetype at, quint32 v) {
    d[at] = char(v >> 24);
    d[at + 1] = char(v >> 16);
    d[at + 2] = char(v >> 8);
    d[at + 3] = char(v);
}

/// Overwrites two bytes at `at` with a 16-bit big-endian value.
inline void SetSfntU16(QByteArray& d, qsizetype at, quint16 v) {
    d[at] = char(v >> 8);
    d[at + 1] = char(v);
}

/// Appends a 32-bit big-endian value.
inline void AppendSfntU32(QByteArray& d, quint32 v) {
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    d.append(bytes, 4);
}

/// Appends a 16-bit big-endian value.
inline void AppendSfntU16(QByteArray& d, quint16 v) {
    const char bytes[2] = {char(v >> 8), char(v)};
    d.append(bytes, 2);
}

/// The sum of the data as big-endian 32-bit words, the last one padded with zeros: the checksum
/// of a table, and of the whole file for the head table's adjustment.
inline quint32 SfntChecksum(const QByteArray& d) {
    quint32 sum = 0;
    qsizetype i = 0;
    for (; i + 4 <= d.size(); i += 4)
        sum += SfntU32(d, i);
    quint32 last = 0;
    for (int k = 0; i + k < d.size(); ++k)
        last |= quint32(quint8(d[i + k])) << (24 - 8 * k);
    return sum + last;
}

/// What the head table's checkSumAdjustment makes the whole file sum to.
inline constexpr quint32 SfntFileChecksum = 0xB1B0AFBAu;
