#include "platform/PngChunks.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr char kSignature[] = "\x89PNG\r\n\x1A\n";
constexpr qsizetype kSignatureLength = 8;

quint32 BigEndian32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | quint32(u[3]);
}

/// Where the compressed stream of a compressed ancillary chunk starts, or -1 when the chunk
/// holds none (an uncompressed iTXt) or is not one of them.
qsizetype CompressedStart(QByteArrayView type, QByteArrayView data) {
    // zTXt and iCCP: name, NUL, method byte, stream.
    if (type == "zTXt" || type == "iCCP") {
        const qsizetype nul = data.indexOf('\0');
        return nul < 0 ? data.size() : nul + 2;
    }
    // iTXt: keyword, NUL, compression flag, method, language tag NUL, translated keyword NUL.
    if (type == "iTXt") {
        const qsizetype nul = data.indexOf('\0');
        if (nul < 0 || nul + 2 >= data.size() || data[nul + 1] == 0)
            return -1;
        qsizetype at = nul + 3;
        for (int field = 0; field < 2; ++field) {
            const qsizetype end = data.sliced(std::min(at, data.size())).indexOf('\0');
            if (end < 0)
                return data.size();
            at += end + 1;
        }
        return at;
    }
    return -1;
}

/// How many bytes a zlib stream inflates to, counting at most `limit` + 1 of them.
qint64 InflatedSize(QByteArrayView stream, qint64 limit) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return limit + 1;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = uInt(stream.size());
    unsigned char scratch[1 << 14];
    qint64 total = 0;
    int status = Z_OK;
    while (status == Z_OK && total <= limit) {
        z.next_out = scratch;
        z.avail_out = sizeof scratch;
        status = inflate(&z, Z_NO_FLUSH);
        total += qint64(sizeof scratch - z.avail_out);
        if (status == Z_BUF_ERROR || (status == Z_OK && z.avail_out != 0 && z.avail_in == 0))
            break; // damaged or cut short: the decoder reports that itself
    }
    inflateEnd(&z);
    return total;
}

} // namespace

bool LooksLikePng(QByteArrayView bytes) {
    return bytes.size() >= kSignatureLength &&
           std::memcmp(bytes.data(), kSignature, size_t(kSignatureLength)) == 0;
}

qsizetype SoundPngLength(QByteArrayView bytes) {
    if (!LooksLikePng(bytes))
        return -1;
    qint64 inflated = 0;
    qsizetype at = kSignatureLength;
    for (;;) {
        if (bytes.size() - at < 12)
            return -1; // a chunk is at least its length, type and check
        const qint64 length = BigEndian32(bytes.data() + at);
        const QByteArrayView type = bytes.sliced(at + 4, 4);
        if (length > bytes.size() - at - 12)
            return -1;
        // The fifth bit of the first letter marks a chunk a decoder may skip: an ancillary one.
        const bool ancillary = (type[0] & 0x20) != 0;
        if (ancillary) {
            if (length > kMaxPngAncillaryBytes)
                return -1;
            const QByteArrayView data = bytes.sliced(at + 8, qsizetype(length));
            const qsizetype start = CompressedStart(type, data);
            if (start >= 0 && start < data.size()) {
                inflated += InflatedSize(data.sliced(start), kMaxPngAncillaryBytes - inflated);
                if (inflated > kMaxPngAncillaryBytes)
                    return -1;
            }
        }
        at += 12 + qsizetype(length);
        if (type == "IEND")
            return at;
    }
}
