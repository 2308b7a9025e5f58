#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

struct libdeflate_compressor;

/// Compresses whole buffers into zlib streams (RFC 1950: Deflate with a 32 KB window and an
/// Adler-32 trailer) at the default level, which is what /FlateDecode reads. Every stream of a
/// PDF file is known whole before it is written, so nothing needs a streaming compressor. One
/// compressor serves one thread at a time; keep it for many streams, since setting one up costs
/// more than compressing a small page.
class TPdfCompressor {
public:
    /// Throws "Cannot compress a PDF stream" when the compressor cannot be set up.
    TPdfCompressor();
    ~TPdfCompressor();
    TPdfCompressor(const TPdfCompressor&) = delete;
    TPdfCompressor& operator=(const TPdfCompressor&) = delete;

    /// The zlib stream of Data; the same bytes for the same Data on every thread and run.
    /// Throws "Cannot compress a PDF stream" on failure and std::bad_alloc without memory.
    QByteArray Compress(QByteArrayView Data);

private:
    libdeflate_compressor* FCompressor;
    // Room for the largest stream so far: the compressed size is only known afterwards, and
    // the result then takes exactly its own size. Left uninitialised, so that the room a large
    // picture needs but its few compressed bytes never use is never touched.
    std::unique_ptr<char[]> FScratch;
    size_t FScratchSize = 0;
};

/// A function called with the bytes of every stream just before it is compressed, on the thread
/// that compresses it; whatever it throws fails that stream as a failing compressor would.
/// Lets tests break a compression running in the background; null (the default) in use.
using TPdfCompressHook = void (*)(QByteArrayView Data);

/// Installs a hook (null removes it); not to be changed while a document is being saved.
void SetPdfCompressHook(TPdfCompressHook Hook);
