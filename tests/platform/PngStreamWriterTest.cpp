/*
 * Encodes synthetic pictures through a PNG writer that fills a byte array, then has Qt decode the
 * bytes and compares the pixels with the source. The calls go in a fixed order: construct with the
 * full size, hand over rows until the height is reached, then Finish, after which the bytes are
 * read. The failure cases break this order or the agreed sizes and look at the text of the
 * EAppError that comes out.
 */
#include "platform/PngStreamWriter.h"

#include "language/AppLanguage.h"
#include "platform/AppError.h"
#include "support/TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Text-like content: white with dark strokes and a few grey edge pixels, plus a noisy stripe
// that makes every filter do real work.
QImage Sample(int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::white);
    // The fixed seed makes the picture the same on each run; the unsigned product simply wraps
    // modulo 2^32.
    quint32 noise = 7;
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            noise = noise * 1103515245u + 12345u;
            // The strokes are three pixels wide and move two columns to the left with each row;
            // their grey stays below 200.
            if ((x + 2 * y) % 17 < 3)
                row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = uchar((x * 13 + y) % 200);
            if (y % 11 == 5)
                row[3 * x + 1] = uchar(noise >> 24);
        }
    }
    return image;
}

// An empty result means that no EAppError came; an exception of another type passes through and
// fails the test.
QString ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EAppError& e) {
        return e.Message();
    }
    return QString();
}

TEST(PngStreamWriter, BandsOfRowsDecodeToTheSameImageWithEveryFilter) {
    const QImage image = Sample(61, 50);
    for (const TPngFilter filter : {TPngFilter::None, TPngFilter::Sub, TPngFilter::Up,
                                    TPngFilter::Average, TPngFilter::Paeth, TPngFilter::Adaptive}) {
        QByteArray png;
        TPngStreamWriter writer(png, image.width(), image.height(), 11811, filter);
        // Uneven bands, each taken from the middle of a taller canvas as the song export does.
        for (int top = 0; top < image.height(); top += 7) {
            // With 50 rows the bands start at 0, 7 and so on up to 49, so the last one holds a
            // single row.
            const int count = std::min(7, image.height() - top);
            const int from = std::max(0, top - 3);
            // The last canvas covers rows 46 to 52, past the end of the picture, where
            // QImage::copy fills in zero pixels; rows taken from outside the band would not match
            // the source.
            const QImage canvas = image.copy(0, from, image.width(), count + 6);
            writer.WriteRows(canvas, top - from, count);
        }
        writer.Finish();
        QImage decoded;
        ASSERT_TRUE(decoded.loadFromData(png, "PNG")) << int(filter);
        EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB888), image) << int(filter);
        EXPECT_EQ(decoded.dotsPerMeterX(), 11811);
        EXPECT_EQ(decoded.dotsPerMeterY(), 11811);
    }
}

TEST(PngStreamWriter, TransparencyIsWrittenAtEveryLevel) {
    QImage image = Sample(31, 20).convertToFormat(QImage::Format_RGBA8888);
    // Alpha climbs from 0 in column 0 to 240 in column 30, one pixel per column; the other pixels
    // stay opaque.
    for (int x = 0; x < image.width(); ++x)
        image.setPixelColor(x, x % image.height(), QColor(10, 200, 30, x * 8));
    for (const int level : {1, 9, -1}) {
        QByteArray png;
        TPngStreamWriter writer(png, image.width(), image.height(), 3780, TPngFilter::Up,
                                TPngPixels::Rgba, level);
        writer.WriteRows(image, 0, image.height());
        writer.Finish();
        QImage decoded;
        ASSERT_TRUE(decoded.loadFromData(png, "PNG")) << level;
        EXPECT_TRUE(decoded.hasAlphaChannel());
        EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGBA8888), image) << level;
    }
    // RGB rows are refused by an RGBA writer, as rows of another width are.
    QByteArray png;
    TPngStreamWriter writer(png, 31, 20, 3780, TPngFilter::Up, TPngPixels::Rgba);
    // Width and row count agree here, so the pixel format is the one thing left to refuse.
    EXPECT_THROW(writer.WriteRows(Sample(31, 20), 0, 20), EAppError);
}

TEST(PngStreamWriter, FailuresCarryTheWritersMessage) {
    const QImage rows = Sample(10, 4);
    const struct {
        const char* Name;
        std::function<void()> Action;
    } cases[] = {
        // Refused by the library itself, which reports it through its jump.
        {"zero width",
         [] {
             QByteArray png;
             TPngStreamWriter(png, 0, 4, 11811);
         }},
        {"zero height",
         [] {
             QByteArray png;
             TPngStreamWriter(png, 10, 0, 11811);
         }},
        {"more rows than the image",
         [&] {
             QByteArray png;
             TPngStreamWriter writer(png, 10, 3, 11811);
             writer.WriteRows(rows, 0, 4);
         }},
        {"rows of another width",
         [&] {
             QByteArray png;
             TPngStreamWriter writer(png, 11, 4, 11811);
             writer.WriteRows(rows, 0, 4);
         }},
        {"finished too early",
         [&] {
             QByteArray png;
             TPngStreamWriter writer(png, 10, 4, 11811);
             writer.WriteRows(rows, 0, 3);
             writer.Finish();
         }},
    };
    for (const bool english : {true, false}) {
        TLanguageScope language(english);
        for (const auto& c : cases) {
            // An action that throws nothing gives an empty message, which fails the prefix check
            // below.
            const QString message = ErrorOf(c.Action);
            EXPECT_TRUE(message.startsWith(english ? "Cannot write the PNG image: "
                                                   : "Не удалось записать изображение PNG: "))
                << c.Name << ": " << message.toStdString();
        }
    }
}

} // namespace
