#include "platform/PngStreamReader.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <stdexcept>

namespace {

void NoCheck(int, int) {}

QByteArray QtPng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

void AppendToArray(png_structp png, png_bytep data, size_t length) {
    static_cast<QByteArray*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<char*>(data), qsizetype(length));
}

void NoFlush(png_structp) {}

/// An interlaced 8-bit RGBA file of `image` (Qt writes no interlaced PNGs).
QByteArray InterlacedPng(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_RGBA8888);
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, &AppendToArray, &NoFlush);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (int y = 0; y < image.height(); ++y)
        rows.push_back(const_cast<png_bytep>(image.constScanLine(y)));
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

/// Colours that differ in every corner and along the diagonal, with some transparency.
QImage Sample(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y,
                                QColor((x * 37) % 256, (y * 53) % 256, (x * y) % 256,
                                       (x + y) % 5 == 0 ? 128 : 255));
    return image;
}

/// Largest difference of any channel between two images of the same size, compared as
/// unpremultiplied RGBA; fully transparent pixels compare by alpha only.
int Difference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGBA8888);
    const QImage y = b.convertToFormat(QImage::Format_RGBA8888);
    if (x.size() != y.size())
        return 256;
    int most = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const uchar* p = x.constScanLine(row) + 4 * col;
            const uchar* q = y.constScanLine(row) + 4 * col;
            for (int c = (p[3] == 0 && q[3] == 0) ? 3 : 0; c < 4; ++c)
                most = std::max(most, std::abs(p[c] - q[c]));
        }
    return most;
}

} // namespace

TEST(PngStreamReader, EveryKindOfPngReadsAsQtReadsIt) {
    const QImage sample = Sample(23, 17);
    QImage palette = sample.convertToFormat(QImage::Format_RGB32)
                         .convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QImage paletteWithHoles = palette;
    paletteWithHoles.setColor(0, qRgba(0, 0, 0, 0));
    struct TCase {
        const char* Name;
        QImage Image;
        QByteArray Bytes; // written by Qt when empty
        bool Alpha;
    };
    const TCase cases[] = {
        {"rgb", sample.convertToFormat(QImage::Format_RGB32), {}, false},
        {"rgba", sample, {}, true},
        {"grey", sample.convertToFormat(QImage::Format_Grayscale8), {}, false},
        {"grey16", sample.convertToFormat(QImage::Format_Grayscale16), {}, false},
        {"rgba16", sample.convertToFormat(QImage::Format_RGBA64), {}, true},
        {"palette", palette, {}, false},
        {"paletteWithTransparency", paletteWithHoles, {}, true},
        {"mono", sample.convertToFormat(QImage::Format_Mono), {}, false},
        {"interlaced", sample, InterlacedPng(sample), true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray bytes = c.Bytes.isEmpty() ? QtPng(c.Image) : c.Bytes;
        const QImage expected = QImage::fromData(bytes, "png");
        const TPngReadResult read = ReadPngReduced(bytes, QSize(), &NoCheck);
        ASSERT_FALSE(read.Image.isNull());
        EXPECT_EQ(read.Factor, 1);
        EXPECT_EQ(read.FileSize, QSize(23, 17));
        EXPECT_EQ(read.Image.hasAlphaChannel(), c.Alpha);
        // 16-bit samples are cut to their high byte where Qt rounds.
        EXPECT_LE(Difference(read.Image, expected), 1);
    }
}

TEST(PngStreamReader, ReducesByTheLargestWholeFactorThatStillCovers) {
    struct TCase {
        QSize File, AtLeast;
        int Factor;
        QSize Result;
    };
    const TCase cases[] = {
        {{20, 30}, {}, 1, {20, 30}},       {{20, 30}, {10, 10}, 2, {10, 15}},
        {{21, 31}, {5, 10}, 3, {7, 11}},   // the last block of each side is partial
        {{100, 9}, {10, 10}, 1, {100, 9}}, // a strip smaller than asked is kept whole
        {{40, 40}, {20, 13}, 2, {20, 20}}, // the narrower ratio decides
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.File.width() << "x" << c.File.height());
        QImage image(c.File, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const TPngReadResult read = ReadPngReduced(QtPng(image), c.AtLeast, &NoCheck);
        EXPECT_EQ(read.Factor, c.Factor);
        EXPECT_EQ(read.Image.size(), c.Result);
        EXPECT_EQ(read.Image.pixelColor(read.Image.width() - 1, read.Image.height() - 1),
                  QColor(Qt::darkCyan));
    }
}

TEST(PngStreamReader, ABlockIsTheAverageOfItsPixelsWeightedByOpacity) {
    // Blocks of 2×2 from a 5×3 picture: full blocks, a partial column, a partial row.
    QImage image(5, 3, QImage::Format_ARGB32);
    image.fill(QColor(0, 0, 200));
    image.setPixelColor(0, 0, QColor(200, 0, 0));
    image.setPixelColor(2, 0, QColor(255, 0, 0, 0));   // invisible red lends no colour
    image.setPixelColor(3, 0, QColor(0, 100, 0, 255)); // so the block is green and blue only
    image.setPixelColor(4, 2, QColor(0, 0, 0, 0));     // the corner block is one transparent pixel
    const TPngReadResult read = ReadPngReduced(QtPng(image), QSize(2, 1), &NoCheck);
    ASSERT_EQ(read.Image.size(), QSize(3, 2));
    const QImage out = read.Image;
    EXPECT_EQ(out.pixelColor(0, 0), QColor(50, 0, 150));
    EXPECT_EQ(out.pixelColor(1, 0), QColor(0, 33, 133, 191));
    EXPECT_EQ(out.pixelColor(2, 0), QColor(0, 0, 200)); // a partial column of two pixels
    EXPECT_EQ(out.pixelColor(1, 1), QColor(0, 0, 200));
    EXPECT_EQ(out.pixelColor(2, 1).alpha(), 0);
}

TEST(PngStreamReader, RefusesBeforeDecodingAndGivesUpOnDamage) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QByteArray png = QtPng(image);
    // The size check sees the header's size and may refuse by throwing.
    QSize seen;
    EXPECT_THROW(ReadPngReduced(png, QSize(),
                                [&](int w, int h) {
                                    seen = QSize(w, h);
                                    throw std::runtime_error("too large");
                                }),
                 std::runtime_error);
    EXPECT_EQ(seen, QSize(64, 48));
    QByteArray cut = png;
    cut.chop(png.size() / 2);
    QByteArray flipped = png;
    flipped[png.size() - 20] = char(flipped[png.size() - 20] ^ 0x55); // inside the image data
    for (const QByteArray& bad : {cut, flipped, QByteArray("not a png"), png.left(30)})
        for (const QSize& atLeast : {QSize(), QSize(10, 10)})
            EXPECT_TRUE(ReadPngReduced(bad, atLeast, &NoCheck).Image.isNull());
}

TEST(PngStreamReader, EveryWayOfReadingReducesAlike) {
    // Plain files are reduced in bands on two threads, interlaced ones from the whole picture,
    // 16-bit ones from their high bytes: all must give the same picture. The larger sample
    // spans several bands.
    for (const QSize size : {QSize(23, 17), QSize(2000, 1500)}) {
        SCOPED_TRACE(size.width());
        const QImage sample = Sample(size.width(), size.height());
        const QSize atLeast(size.width() / 2, size.height() / 2);
        const TPngReadResult plain = ReadPngReduced(QtPng(sample), atLeast, &NoCheck);
        ASSERT_EQ(plain.Factor, 2);
        ASSERT_EQ(plain.Image.size(), QSize((size.width() + 1) / 2, (size.height() + 1) / 2));
        const QByteArray others[] = {InterlacedPng(sample),
                                     QtPng(sample.convertToFormat(QImage::Format_RGBA64))};
        for (const QByteArray& bytes : others) {
            const TPngReadResult read = ReadPngReduced(bytes, atLeast, &NoCheck);
            EXPECT_EQ(read.Factor, 2);
            EXPECT_EQ(Difference(read.Image, plain.Image), 0);
        }
    }
}
