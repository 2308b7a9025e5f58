/*
 * Turns a whole buffer into a zlib stream with one libdeflate call, writing into scratch room kept
 * between calls and returning an exact-size copy. A process-wide hook, when set, runs first and
 * can stop the call by throwing.
 */
#include "pdf/PdfCompressor.h"
#include "language/AppLanguage.h"

#include "platform/AppError.h"

#include <libdeflate.h>

#include <atomic>
#include <cstring>

namespace {

/// zlib's default level, which the file's readers and size expectations are built around.
constexpr int DefaultLevel = 6;

std::atomic<TPdfCompressHook> CompressHook{nullptr};

[[noreturn]] void CompressionFailed() {
    throw EAppError(Tr("Не удалось сжать поток PDF", "Cannot compress a PDF stream"));
}

} // namespace

void SetPdfCompressHook(TPdfCompressHook Hook) {
    CompressHook.store(Hook);
}

TPdfCompressor::TPdfCompressor() : FCompressor(libdeflate_alloc_compressor(DefaultLevel)) {
    if (FCompressor == nullptr)
        CompressionFailed();
}

TPdfCompressor::~TPdfCompressor() {
    libdeflate_free_compressor(FCompressor);
}

QByteArray TPdfCompressor::Compress(QByteArrayView Data) {
    // Loaded once, so the null test and the call use the same pointer.
    if (const TPdfCompressHook hook = CompressHook.load())
        hook(Data);
    const size_t bound = libdeflate_zlib_compress_bound(FCompressor, size_t(Data.size()));
    if (FScratchSize < bound) {
        FScratch.reset(); // the old room goes before the new one is taken
        // If the allocation below throws, size 0 matches the empty pointer and the next call
        // allocates again.
        FScratchSize = 0;
        FScratch = std::make_unique_for_overwrite<char[]>(bound);
        FScratchSize = bound;
    }
    const size_t length = libdeflate_zlib_compress(FCompressor, Data.data(), size_t(Data.size()),
                                                   FScratch.get(), FScratchSize);
    // Zero can only mean failure: even empty input yields a header and trailer.
    if (length == 0)
        CompressionFailed();
    QByteArray out(qsizetype(length), Qt::Uninitialized);
    std::memcpy(out.data(), FScratch.get(), length);
    return out;
}
