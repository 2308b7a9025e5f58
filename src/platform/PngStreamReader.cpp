#include "platform/PngStreamReader.h"

#include "platform/Pipeline.h"
#include "platform/PngChunks.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <vector>

// libpng reports errors by longjmp. As in the stream writer, every libpng call that can fail is
// made from a small step that sets the jump target first and holds no object with a destructor;
// a failed step returns false and the C++ side gives up from there.

namespace {

/// Sums of a block of this many pixels each way, weighted by opacity, still fit 32 bits.
constexpr int kMaxPngReductionFactor = 255;

/// About how many bytes of rows the reading thread hands over at once.
constexpr size_t kBandBytes = 4 << 20;

/// Rows handed to the library at once when the picture is read unreduced.
constexpr int kRowBatch = 64;

struct TSource {
    const png_byte* Data = nullptr;
    size_t Left = 0;
};

// The reader's structures, freed on every way out, exceptions from `checkSize` included.
struct TReadState {
    TReadState() = default;
    TReadState(const TReadState&) = delete;
    TReadState& operator=(const TReadState&) = delete;
    ~TReadState() {
        if (Png)
            png_destroy_read_struct(&Png, Info ? &Info : nullptr, nullptr);
    }
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    TSource Source;
};

void AbandonOnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// Damage in an ancillary chunk is the library's to skip; the picture itself is what counts.
void IgnoreWarning(png_structp, png_const_charp) {}

void ReadFromMemory(png_structp png, png_bytep data, size_t length) {
    auto* source = static_cast<TSource*>(png_get_io_ptr(png));
    if (length > source->Left)
        png_error(png, "cut short");
    std::memcpy(data, source->Data, length);
    source->Data += length;
    source->Left -= length;
}

bool StepInfo(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    return true;
}

/// Sets the transforms that give RGB or RGBA rows, of 8 bits a sample unless `keep16`; the
/// number of passes goes to `passes`.
bool StepTransforms(png_structp png, png_infop info, bool keep16, int* passes) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_expand(png); // palette to RGB, low grey depths to 8 bits, tRNS to alpha
    if (!keep16)
        png_set_strip_16(png);
    const png_byte colour = png_get_color_type(png, info);
    if (!(colour & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(png);
    *passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

bool StepRows(png_structp png, png_bytepp rows, png_uint_32 count) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_rows(png, rows, nullptr, count);
    return true;
}

bool StepImage(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    return true;
}

bool StepEnd(png_structp png) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_end(png, nullptr);
    return true;
}

/// Averages `blockRows` rows of `width` pixels (`stride` bytes apart) into one row of `out`,
/// `factor` pixels to one. Colour is weighted by opacity when there is an alpha channel. With
/// two bytes a sample only the high byte counts (samples are stored high byte first).
template <int SampleBytes>
void ReduceBlock(const png_byte* rows, size_t stride, int blockRows, int width, int channels,
                 int factor, uchar* out, std::vector<quint32>& sums) {
    const int outWidth = (width + factor - 1) / factor;
    const size_t pixelBytes = size_t(channels) * SampleBytes;
    sums.assign(size_t(outWidth) * 4, 0);
    for (int r = 0; r < blockRows; ++r) {
        const png_byte* row = rows + stride * size_t(r);
        quint32* s = sums.data();
        for (int x0 = 0; x0 < width; x0 += factor, s += 4) {
            const png_byte* p = row + size_t(x0) * pixelBytes;
            const png_byte* end = row + size_t(std::min(width, x0 + factor)) * pixelBytes;
            if (channels == 4) {
                for (; p < end; p += 4 * SampleBytes) {
                    const quint32 a = p[3 * SampleBytes];
                    s[0] += p[0] * a;
                    s[1] += p[SampleBytes] * a;
                    s[2] += p[2 * SampleBytes] * a;
                    s[3] += a;
                }
            } else {
                for (; p < end; p += 3 * SampleBytes) {
                    s[0] += p[0];
                    s[1] += p[SampleBytes];
                    s[2] += p[2 * SampleBytes];
                }
            }
        }
    }
    for (int ox = 0; ox < outWidth; ++ox) {
        const quint32 columns = quint32(std::min(factor, width - ox * factor));
        const quint32 count = columns * quint32(blockRows);
        const quint32* s = sums.data() + size_t(ox) * 4;
        uchar* o = out + size_t(ox) * size_t(channels);
        if (channels == 4) {
            const quint32 alpha = s[3];
            for (int c = 0; c < 3; ++c)
                o[c] = uchar(alpha ? (s[c] + alpha / 2) / alpha : 0);
            o[3] = uchar((alpha + count / 2) / count);
        } else {
            for (int c = 0; c < 3; ++c)
                o[c] = uchar((s[c] + count / 2) / count);
        }
    }
}

/// Thrown inside the reading pipeline when the library gave up on the data.
struct EPngReadFailed {};

} // namespace

int PngReductionFactor(const QSize& size, const QSize& atLeast) {
    if (atLeast.isEmpty() || size.isEmpty())
        return 1;
    return std::clamp(std::min(size.width() / atLeast.width(), size.height() / atLeast.height()), 1,
                      kMaxPngReductionFactor);
}

QSize PngReducedSize(const QSize& size, int factor) {
    return QSize((size.width() + factor - 1) / factor, (size.height() + factor - 1) / factor);
}

TPngReadResult ReadPngReduced(QByteArrayView png, const QSize& atLeast,
                              const std::function<void(int width, int height)>& checkSize) {
    TPngReadResult result;
    if (!LooksLikePng(png))
        return result;
    TReadState state;
    state.Png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &AbandonOnError, &IgnoreWarning);
    if (!state.Png)
        return result;
    state.Info = png_create_info_struct(state.Png);
    if (!state.Info)
        return result;
    state.Source = {reinterpret_cast<const png_byte*>(png.data()), size_t(png.size())};
    png_set_read_fn(state.Png, &state.Source, &ReadFromMemory);
    png_set_chunk_malloc_max(state.Png, png_alloc_size_t(kMaxPngAncillaryBytes));
    if (!StepInfo(state.Png, state.Info))
        return result;

    const int width = int(png_get_image_width(state.Png, state.Info));
    const int height = int(png_get_image_height(state.Png, state.Info));
    checkSize(width, height);
    result.FileSize = QSize(width, height);

    // A reduced picture of 16-bit samples keeps them as they are read: the reduction takes
    // their high bytes more cheaply than the library's own transform would. Interlaced rows are
    // combined by the library, so they are cut to 8 bits as they come.
    const int factor = PngReductionFactor(result.FileSize, atLeast);
    const bool keep16 = factor > 1 && png_get_bit_depth(state.Png, state.Info) == 16 &&
                        png_get_interlace_type(state.Png, state.Info) == PNG_INTERLACE_NONE;
    const int sampleBytes = keep16 ? 2 : 1;
    int passes = 1;
    if (!StepTransforms(state.Png, state.Info, keep16, &passes))
        return result;
    const int channels = png_get_channels(state.Png, state.Info);
    const size_t rowBytes = png_get_rowbytes(state.Png, state.Info);
    if ((channels != 3 && channels != 4) ||
        rowBytes != size_t(width) * size_t(channels) * size_t(sampleBytes))
        return result;

    const QImage::Format format = channels == 4 ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
    QImage image(PngReducedSize(result.FileSize, factor), format);
    if (image.isNull())
        return result;
    const auto reduce = keep16 ? &ReduceBlock<2> : &ReduceBlock<1>;
    std::vector<quint32> sums;

    if (factor == 1) {
        std::vector<png_bytep> rows(static_cast<size_t>(height));
        for (int y = 0; y < height; ++y)
            rows[size_t(y)] = image.scanLine(y);
        if (passes > 1) {
            if (!StepImage(state.Png, rows.data()))
                return result;
        } else {
            for (int y = 0; y < height; y += kRowBatch)
                if (!StepRows(state.Png, rows.data() + y,
                              png_uint_32(std::min(kRowBatch, height - y))))
                    return result;
        }
    } else if (passes > 1) {
        // An interlaced file fills its rows over seven passes, so its picture is read whole.
        std::vector<png_byte> whole;
        std::vector<png_bytep> rows(static_cast<size_t>(height));
        try {
            whole.resize(rowBytes * size_t(height));
        } catch (const std::bad_alloc&) {
            return result;
        }
        for (int y = 0; y < height; ++y)
            rows[size_t(y)] = whole.data() + rowBytes * size_t(y);
        if (!StepImage(state.Png, rows.data()))
            return result;
        for (int y = 0; y < height; y += factor)
            reduce(rows[size_t(y)], rowBytes, std::min(factor, height - y), width, channels, factor,
                   image.scanLine(y / factor), sums);
    } else {
        // Any other file is read a band of rows at a time on a second thread while the band
        // read before is reduced here: decoding and averaging share two cores. Bands of about
        // kBandBytes keep the hand-overs few, which matters when other programs keep the cores
        // busy and every hand-over waits for its thread's turn.
        const int bandOutRows =
            int(std::clamp<size_t>(kBandBytes / (rowBytes * size_t(factor)), 1, 1 << 16));
        const int bandRows = bandOutRows * factor;
        std::vector<png_byte> bands[2];
        std::vector<png_bytep> rows[2];
        for (int b = 0; b < 2; ++b) {
            bands[b].resize(rowBytes * size_t(bandRows));
            for (int r = 0; r < bandRows; ++r)
                rows[b].push_back(bands[b].data() + rowBytes * size_t(r));
        }
        const int bandCount = (image.height() + bandOutRows - 1) / bandOutRows;
        const auto firstRow = [&](int band) { return band * bandRows; };
        const auto rowsIn = [&](int band) { return std::min(bandRows, height - firstRow(band)); };
        try {
            RunPipelined(
                bandCount,
                [&](int band) {
                    if (!StepRows(state.Png, rows[band % 2].data(), png_uint_32(rowsIn(band))))
                        throw EPngReadFailed();
                },
                [&](int band) {
                    for (int r = 0; r < rowsIn(band); r += factor)
                        reduce(rows[band % 2][size_t(r)], rowBytes,
                               std::min(factor, rowsIn(band) - r), width, channels, factor,
                               image.scanLine((firstRow(band) + r) / factor), sums);
                });
        } catch (const EPngReadFailed&) {
            return result;
        }
    }
    if (!StepEnd(state.Png))
        return result;
    result.Image = std::move(image);
    result.Factor = factor;
    return result;
}
