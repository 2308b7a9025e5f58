#include "platform/PngStreamWriter.h"

#include "platform/PngChunks.h"

#include "language/AppLanguage.h"
#include "platform/AppError.h"

#include <png.h>

#include <cstdio>
#include <vector>
#include <zlib.h>

// libpng reports errors by longjmp. Every libpng call is therefore made from one of the small
// steps below, which set the jump target first and hold no object with a destructor, so a jump
// back into them skips nothing; the step returns false and the C++ side throws from there.

namespace {
constexpr size_t kErrorSize = 256;
} // namespace

// Owns the library's structures, so that they are freed also when the writer's constructor
// throws (the writer's own destructor does not run then).
struct TPngStreamWriter::TState {
    TState() = default;
    TState(const TState&) = delete;
    TState& operator=(const TState&) = delete;
    ~TState() {
        if (Png)
            png_destroy_write_struct(&Png, Info ? &Info : nullptr);
    }

    png_structp Png = nullptr;
    png_infop Info = nullptr;
    int Width = 0;
    int RowsLeft = 0;
    QImage::Format Format = QImage::Format_RGB888;
    bool Failed = false;
    char Error[kErrorSize] = {};
    std::vector<png_bytep> RowPointers;
};

namespace {

void RecordError(png_structp png, png_const_charp message) {
    auto* error = static_cast<char*>(png_get_error_ptr(png));
    std::snprintf(error, kErrorSize, "%s", message ? message : "");
    png_longjmp(png, 1);
}

// The library's warnings concern nothing this writer can act on.
void IgnoreWarning(png_structp, png_const_charp) {}

void AppendBytes(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<QByteArray*>(png_get_io_ptr(png));
    bool appended = true;
    try {
        out->append(reinterpret_cast<const char*>(data), qsizetype(length));
    } catch (...) {
        appended = false;
    }
    if (!appended)
        png_error(png, "out of memory");
}

void FlushNothing(png_structp) {}

int LibpngFilter(TPngFilter filter) {
    switch (filter) {
    case TPngFilter::None:
        return PNG_FILTER_NONE;
    case TPngFilter::Sub:
        return PNG_FILTER_SUB;
    case TPngFilter::Up:
        return PNG_FILTER_UP;
    case TPngFilter::Average:
        return PNG_FILTER_AVG;
    case TPngFilter::Paeth:
        return PNG_FILTER_PAETH;
    case TPngFilter::Adaptive:
        break;
    }
    return PNG_ALL_FILTERS;
}

bool StepHeader(png_structp png, png_infop info, int width, int height, int dotsPerMeter,
                int filters, int colourType, int level) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(png, info, png_uint_32(dotsPerMeter), png_uint_32(dotsPerMeter),
                 PNG_RESOLUTION_METER);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
    png_set_compression_level(png, level);
    png_set_compression_mem_level(png, 8);
    png_set_compression_window_bits(png, 15);
    png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
    // Fewer, larger IDAT chunks: less per-chunk work and overhead than the 8 KB default.
    png_set_compression_buffer_size(png, 256 * 1024);
    png_write_info(png, info);
    return true;
}

bool StepRows(png_structp png, png_bytepp rows, png_uint_32 count) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_write_rows(png, rows, count);
    return true;
}

bool StepEnd(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_write_end(png, info);
    return true;
}

[[noreturn]] void RaisePngError(const char* detail) {
    throw EAppError(Tr("Не удалось записать изображение PNG: %1", "Cannot write the PNG image: %1")
                        .arg(QString::fromUtf8(detail)));
}

} // namespace

TPngStreamWriter::TPngStreamWriter(QByteArray& out, int width, int height, int dotsPerMeter,
                                   TPngFilter filter, TPngPixels pixels, int level)
    : F(std::make_unique<TState>()) {
    F->Width = width;
    F->RowsLeft = height;
    const bool alpha = pixels == TPngPixels::Rgba;
    F->Format = alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
    F->Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, F->Error, &RecordError, &IgnoreWarning);
    if (F->Png)
        F->Info = png_create_info_struct(F->Png);
    if (!F->Png || !F->Info)
        RaisePngError("out of memory");
    // Reading is not done here, but a struct that never allocates more than this for one chunk
    // is the same everywhere we drive libpng.
    png_set_chunk_malloc_max(F->Png, png_alloc_size_t(kMaxPngAncillaryBytes));
    png_set_write_fn(F->Png, &out, &AppendBytes, &FlushNothing);
    if (level < -1 || level > 9)
        level = Z_DEFAULT_COMPRESSION;
    if (!StepHeader(F->Png, F->Info, width, height, dotsPerMeter, LibpngFilter(filter),
                    alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, level)) {
        F->Failed = true;
        RaisePngError(F->Error);
    }
}

TPngStreamWriter::~TPngStreamWriter() = default;

void TPngStreamWriter::WriteRows(const QImage& rows, int first, int count) {
    if (F->Failed || rows.format() != F->Format || rows.width() != F->Width || first < 0 ||
        count < 0 || count > rows.height() - first || count > F->RowsLeft)
        RaisePngError("rows do not match the image");
    F->RowPointers.resize(size_t(count));
    for (int y = 0; y < count; ++y)
        F->RowPointers[size_t(y)] = const_cast<png_bytep>(rows.constScanLine(first + y));
    if (!StepRows(F->Png, F->RowPointers.data(), png_uint_32(count))) {
        F->Failed = true;
        RaisePngError(F->Error);
    }
    F->RowsLeft -= count;
}

void TPngStreamWriter::Finish() {
    if (F->Failed || F->RowsLeft != 0)
        RaisePngError("rows missing");
    if (!StepEnd(F->Png, F->Info)) {
        F->Failed = true;
        RaisePngError(F->Error);
    }
}
