/*
 * Checks the cover preview from its layout sums down to single pixels. The box and page sizes come
 * from CoverPreviewBoxSize and CoverPreviewPage, and the painting tests draw into an in-memory
 * image of that size and read colours back. TCoverPreviewArtwork carries the picture: Decode turns
 * stored text into an image, which the painter then draws from and ForPage scales down. Cache keys
 * show whether an image was reused or decoded again. Each test makes its own artwork, so no
 * picture carries over between tests.
 */
#include "book/CoverPreview.h"

#include "book/CoverArtwork.h"
#include "book/CoverDrawing.h"
#include "platform/AppError.h"
#include "platform/ImageFiles.h"
#include "project/SongbookProject.h"
#include "support/TestSupport.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QColor kFace(240, 240, 240);
const QRgb kSilver = qRgb(192, 192, 192);

// Builds the text form that Decode takes: the picture as PNG, then as Base64 lines. PNG is
// lossless, so tests may compare exact colours afterwards.
QString StoredImage(const QImage& image) {
    return EncodeBase64Lines(EncodePngBytes(image));
}

/// A picture of four coloured quarters, so that a wrongly placed copy shows.
QImage Quarters(int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::red);
    // The right and lower quarters take the odd pixel, so 5 pixels split into 2 and 3. A new
    // QImage is uninitialised, and a gap here would leave random colours.
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, Qt::green);
    painter.fillRect(0, height / 2, width / 2, height - height / 2, Qt::blue);
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::yellow);
    return image;
}

// The margin of 12 is fixed here, so callers must compute box and page with 12 too. The artwork is
// passed in so that a test can decode a picture into it first; a null cover stands for no cover.
QImage Paint(const QSize& box, const TJson* cover, TCoverPreviewArtwork& artwork) {
    QImage image(box, QImage::Format_RGB32);
    // Magenta is neither the face, the page nor the outline colour, so a pixel the preview fails
    // to paint shows up.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    PaintCoverPreview(painter, box, 12, cover, artwork, kFace);
    painter.end();
    return image;
}

} // namespace

TEST(CoverPreview, BoxKeepsTheA5ProportionAtAnyWidth) {
    struct TCase {
        int ClientWidth;
        int Margin;
        QSize Box;
    };
    // The page is the client width less both margins, and its height follows at 210:148. For 172
    // that is 148 wide and 210 high, plus 24 for the margins. Widths under 100, even negative
    // ones, give a box 100 wide: 76 wide makes 107.8, rounded to 108.
    const TCase cases[] = {
        {600, 12, QSize(600, int(std::nearbyint(576 * 210 / 148.0)) + 24)},
        {172, 12, QSize(172, 210 + 24)},
        {99, 12, QSize(100, int(std::nearbyint(76 * 210 / 148.0)) + 24)},
        {0, 12, QSize(100, int(std::nearbyint(76 * 210 / 148.0)) + 24)},
        {-20, 12, QSize(100, int(std::nearbyint(76 * 210 / 148.0)) + 24)},
        {100, 60, QSize(100, 1 + 120)}, // margins wider than the box: a page of one pixel
        {1748 + 24, 12, QSize(1772, 2480 + 24)},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(CoverPreviewBoxSize(c.ClientWidth, c.Margin), c.Box) << c.ClientWidth;
        const QRect page = CoverPreviewPage(c.Box, c.Margin);
        EXPECT_EQ(page.topLeft(), QPoint(c.Margin, c.Margin));
        EXPECT_EQ(page.height() + 2 * c.Margin, c.Box.height()) << c.ClientWidth;
    }
    for (int width = 100; width < 2000; width += 37) {
        const QRect page = CoverPreviewPage(CoverPreviewBoxSize(width, 12), 12);
        // Rounding the height to a whole pixel shifts it by at most half a pixel, which changes
        // the ratio by at most 0.5 / width.
        EXPECT_NEAR(double(page.height()) / page.width(), 210.0 / 148.0, 0.5 / page.width())
            << width;
    }
}

TEST(CoverPreview, PaintsTheFaceThePageAndItsOutline) {
    TJson cover = BookCover(NewBook());
    TCoverPreviewArtwork artwork;
    const QSize box = CoverPreviewBoxSize(300, 12);
    const QRect page = CoverPreviewPage(box, 12);

    const QImage empty = Paint(box, nullptr, artwork);
    for (const QPoint p : {QPoint(0, 0), page.center(), QPoint(box.width() - 1, box.height() - 1)})
        EXPECT_EQ(empty.pixelColor(p), kFace) << "no cover: only the face";

    const QImage shown = Paint(box, &cover, artwork);
    EXPECT_EQ(shown.pixelColor(0, 0), kFace);
    EXPECT_EQ(shown.pixel(page.topLeft()), qRgb(255, 255, 255));
    // QRect::bottomRight() is the last pixel inside the page, not the one after it, so this must
    // still be white.
    EXPECT_EQ(shown.pixel(page.bottomRight()), qRgb(255, 255, 255));
    // The outline lies one pixel outside the page on every side.
    EXPECT_EQ(shown.pixel(page.left() - 1, page.center().y()), kSilver);
    EXPECT_EQ(shown.pixel(page.right() + 1, page.center().y()), kSilver);
    EXPECT_EQ(shown.pixel(page.center().x(), page.top() - 1), kSilver);
    EXPECT_EQ(shown.pixel(page.center().x(), page.bottom() + 1), kSilver);
    // Two pixels out the face is back, so the outline is exactly one pixel wide here.
    EXPECT_EQ(shown.pixelColor(page.right() + 2, page.center().y()), kFace);
}

TEST(CoverPreview, ScaledCopyDrawsLikeTheFullPicture) {
    // The preview draws from a reduced copy; it must look like a drawing of the picture itself.
    const QImage picture = Quarters(1200, 1600);
    for (const char* mode : {"image", "illustration", "background"}) {
        for (const char* fit : {"fit", "fill"}) {
            TJson cover = BookCover(NewBook());
            SetMember(cover, "imageMode", mode);
            SetMember(cover, "imageFit", fit);
            TCoverPreviewArtwork artwork;
            artwork.Decode(StoredImage(picture));
            const QSize box = CoverPreviewBoxSize(260, 12);
            const QImage preview = Paint(box, &cover, artwork);

            QImage direct(box, QImage::Format_RGB32);
            direct.fill(Qt::magenta);
            QPainter painter(&direct);
            painter.fillRect(direct.rect(), kFace);
            DrawCover(painter, CoverPreviewPage(box, 12), &cover, picture);
            painter.end();

            // Counts pixels whose three channel differences add up to more than 90, so slight
            // smoothing differences pass. The page is 236 by 335 here, and fewer than 1416 of its
            // 79060 pixels may differ.
            int differing = 0;
            const QRect page = CoverPreviewPage(box, 12);
            for (int y = page.top(); y <= page.bottom(); ++y)
                for (int x = page.left(); x <= page.right(); ++x) {
                    const QColor a = preview.pixelColor(x, y), b = direct.pixelColor(x, y);
                    if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                            std::abs(a.blue() - b.blue()) >
                        90)
                        ++differing;
                }
            // Only edge pixels of the quarters may round differently.
            EXPECT_LT(differing, page.width() * 6) << mode << " " << fit;
        }
    }
}

TEST(CoverPreview, CopyCoversThePageAndIsNeverLargerThanThePicture) {
    TCoverPreviewArtwork artwork;
    artwork.Decode(StoredImage(Quarters(600, 800)));
    struct TCase {
        QSize Page;
        QSize Copy;
    };
    // The larger of the two ratios sets the scale, capped at 1. For 150 by 213 they are 0.25 and
    // 0.266, so 600 by 800 becomes 160 by 213. The last case fails if the copy kept for the larger
    // page is handed out again.
    const TCase cases[] = {
        {QSize(150, 213), QSize(160, 213)},  // height decides
        {QSize(300, 200), QSize(300, 400)},  // width decides
        {QSize(900, 1277), QSize(600, 800)}, // larger than the picture: the picture itself
        {QSize(150, 213), QSize(160, 213)},  // again, after a larger page
    };
    for (const TCase& c : cases) {
        const QImage& copy = artwork.ForPage(c.Page);
        EXPECT_EQ(copy.size(), c.Copy) << c.Page.width();
        // The outer corners lie far from the borders between quarters, so scaling must leave their
        // colours exact.
        EXPECT_EQ(copy.pixelColor(0, 0), QColor(Qt::red));
        EXPECT_EQ(copy.pixelColor(copy.width() - 1, copy.height() - 1), QColor(Qt::yellow));
    }
    EXPECT_EQ(artwork.Image().size(), QSize(600, 800)) << "the stored picture stays whole";
}

TEST(CoverPreview, DecodesOnlyChangedDataAndRepeatsItsError) {
    // The error text below is compared in English, so this must live until the end of the test.
    TLanguageScope english(true);
    TCoverPreviewArtwork artwork;
    const QString red = StoredImage(Quarters(40, 30));
    const QImage& first = artwork.Decode(red);
    // A newly decoded QImage gets a new cache key, so an equal key proves that the same image came
    // back.
    const qint64 key = first.cacheKey();
    EXPECT_EQ(artwork.Decode(QString(red)).cacheKey(), key) << "equal text, no new decoding";
    EXPECT_EQ(artwork.Decode(red).cacheKey(), key);

    const QString damaged = QStringLiteral("bm90IGEgcG5n");
    // The second round passes the same text again: skipping unchanged data must not swallow the
    // error.
    for (int i = 0; i < 2; ++i) {
        try {
            artwork.Decode(damaged);
            ADD_FAILURE() << "damaged data decoded";
        } catch (const EAppError& error) {
            EXPECT_TRUE(error.Message().startsWith("The cover picture is damaged or not an image."))
                << i;
        }
        // After a failure the red picture from before must be gone, or the preview would show a
        // picture that no longer matches the data.
        EXPECT_TRUE(artwork.Image().isNull());
    }
    // Empty text means no picture: a null image and no exception.
    EXPECT_TRUE(artwork.Decode(QString()).isNull());
    EXPECT_EQ(artwork.Decode(red).size(), QSize(40, 30));
    artwork.Clear();
    EXPECT_TRUE(artwork.Image().isNull());
}

TEST(CoverPreview, PictureTakenFromAFileNeedsNoSecondDecoding) {
    QTemporaryDir dir;
    struct TCase {
        const char* Name;
        const char* Format;
    };
    for (const TCase c : {TCase{"p.png", "PNG"}, TCase{"p.jpg", "JPEG"}, TCase{"p.bmp", "BMP"}}) {
        const QString path = dir.filePath(QLatin1String(c.Name));
        ASSERT_TRUE(Quarters(64, 48).save(path, c.Format));
        QImage taken;
        const QString data = EncodeCoverImageFile(path, &taken);
        const QImage decoded = DecodeCoverImage(data);
        // The picture handed out is compared with the decoded text, not with the drawn quarters,
        // because JPEG alters colours on saving.
        ASSERT_EQ(taken.size(), decoded.size()) << c.Name;
        // QImage equality also looks at the pixel format, so both sides are brought to the same
        // one first.
        EXPECT_EQ(taken.convertToFormat(QImage::Format_RGB32),
                  decoded.convertToFormat(QImage::Format_RGB32))
            << c.Name;

        TCoverPreviewArtwork artwork;
        artwork.Remember(data, taken);
        // Decoding the text would give a new key. The same key shows that Decode returned the
        // remembered picture for this text.
        EXPECT_EQ(artwork.Decode(data).cacheKey(), taken.cacheKey()) << c.Name;
    }
}
