/*
 * Checks the PDF writer from its number formatting up to the bytes of a page's content stream. The
 * number tests compare FormatPdfNumber with literal text and with integer arithmetic. The document
 * tests add pages to a TPdfDocument, draw on them and compare the stream operators exactly, so a
 * change in spacing, operator order or rounding shows up here. Callers give y from the top of the
 * page while the stream counts from the bottom, so expected y values are subtracted from the page
 * height. Drawing needs a selected page, so NewPage comes first except where the refusal is
 * tested.
 */
#include "PdfTestSupport.h"

#include "pdf/PdfDocument.h"
#include "platform/AppError.h"
#include "support/TestSupport.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <limits>

namespace {

const QString Sans = QStringLiteral("Segoe UI");
// Millimetres to points: 148 × 72 / 25.4 = 419.5276 and 210 × 72 / 25.4 = 595.2756, the same two
// values the rounding table below expects as 419.528 and 595.276.
constexpr double A5Width = 148 * 72 / 25.4;
constexpr double A5Height = 210 * 72 / 25.4;

/// The lines of a page after its opening "0 g 0 G".
QList<QByteArray> DrawnLines(const TPdfDocument& doc, int page) {
    // Splitting after the final line feed leaves one empty item, so a page with nothing drawn
    // gives exactly two items and, once both are taken off, an empty list. The size of the result
    // is therefore the number of lines drawn.
    QList<QByteArray> lines = doc.PageContent(page).split('\n');
    EXPECT_EQ(lines.takeFirst(), QByteArray("0 g 0 G"));
    EXPECT_EQ(lines.takeLast(), QByteArray()); // the content ends with a line feed
    return lines;
}

} // namespace

// Halves go away from zero, so 2.0005 becomes 2.001 and -2.0005 becomes -2.001. A value that
// rounds to zero loses its sign, and a large one such as 1e15 is written without an exponent,
// which PDF number syntax does not have.
TEST(PdfNumber, WritesShortestDecimalRoundedToThousandths) {
    const struct {
        double Value;
        const char* Text;
    } cases[] = {
        {12, "12"},
        {10.5, "10.5"},
        {0.45, "0.45"},
        {2.0001, "2"},
        {2.0005, "2.001"},
        {0.0004, "0"},
        {0.0005, "0.001"},
        {1.9996, "2"},
        {419.5275590551, "419.528"},
        {595.2755905511812, "595.276"},
        {-3.25, "-3.25"},
        {-0.0004, "0"},
        {-2.0005, "-2.001"},
        {999.9996, "1000"},
        {0, "0"},
        {-0.0, "0"},
        {1e15, "1000000000000000"},
        {123456.7894, "123456.789"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatPdfNumber(c.Value), QString::fromLatin1(c.Text)) << c.Text;
}

TEST(PdfNumber, AgreesWithDecimalRoundingForEveryTenThousandth) {
    // n / 10000 has at most 15 significant digits, so its shortest decimal form is exactly n
    // ten-thousandths: the expected text follows from integer arithmetic alone. Every fourth
    // digit occurs, halves included, over coordinates and far beyond a page.
    const auto expected = [](qint64 n) {
        // Half up on the magnitude: n = 20005 gives 20010 / 10 = 2001 thousandths, or "2.001",
        // while n = 4 gives 9 / 10 = 0.
        const qint64 thousandths = (std::abs(n) + 5) / 10;
        // The sign depends on the rounded value: n = -4 gives "0", but n = -5 gives "-0.001".
        QString text = n < 0 && thousandths != 0 ? QStringLiteral("-") : QString();
        text += QString::number(thousandths / 1000);
        // The padding keeps leading zeros: 2010 thousandths leave a remainder of 10, padded to
        // "010" and trimmed to "01", for "2.01". A remainder of 0 is trimmed to nothing, and then
        // the point is left out too.
        QString decimals = QString::number(thousandths % 1000).rightJustified(3, u'0');
        while (decimals.endsWith(u'0'))
            decimals.chop(1);
        return decimals.isEmpty() ? text : text + u'.' + decimals;
    };
    // The step of 7 shares no factor with 10, so any ten consecutive n end in ten different digits
    // while the loop stays at 8572 values per base. The windows around 9'999'990'000 and
    // 10'000'000'000 also cross the point where the integer part gains a digit.
    for (const qint64 base : {qint64(0), qint64(4'190'000), qint64(9'999'990'000),
                              qint64(10'000'000'000), qint64(123'456'789'000)})
        for (qint64 n = base - 30'000; n <= base + 30'000; n += 7) {
            ASSERT_EQ(FormatPdfNumber(double(n) / 10000), expected(n)) << n;
            ASSERT_EQ(FormatPdfNumber(-double(n) / 10000), expected(-n)) << n;
        }
}

TEST(PdfNumber, ExtremeFiniteValuesAreWrittenInFull) {
    const double largest = std::numeric_limits<double>::max();
    const QString text = FormatPdfNumber(-largest);
    // The largest double has 309 digits before the point, and the minus sign makes 310.
    EXPECT_EQ(text.size(), 310);
    EXPECT_TRUE(text.startsWith(QStringLiteral("-17976931348623157")));
    EXPECT_EQ(FormatPdfNumber(largest), text.mid(1));
    EXPECT_EQ(FormatPdfNumber(std::numeric_limits<double>::denorm_min()), QStringLiteral("0"));
    EXPECT_EQ(FormatPdfNumber(-std::numeric_limits<double>::denorm_min()), QStringLiteral("0"));
}

TEST(PdfNumber, IgnoresTheLocaleAndNeverWritesNonFiniteValues) {
    // A default-constructed QLocale is a copy of the current default. The default is shared by the
    // whole process, so it is put back for the tests that run later. Russian is a telling choice
    // because it writes a decimal comma and groups thousands.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Russian));
    EXPECT_EQ(FormatPdfNumber(1234.5), QStringLiteral("1234.5"));
    QLocale::setDefault(saved);
    EXPECT_EQ(FormatPdfNumber(std::numeric_limits<double>::infinity()), QStringLiteral("0"));
    EXPECT_EQ(FormatPdfNumber(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("0"));
}

TEST(PdfDocument, NewPageStartsWithBlackColours) {
    TPdfDocument doc(100, 100);
    EXPECT_EQ(doc.PageCount(), 0);
    EXPECT_EQ(doc.NewPage(), 0);
    EXPECT_EQ(doc.NewPage(), 1);
    EXPECT_EQ(doc.PageContent(1), QByteArray("0 g 0 G\n"));
}

TEST(PdfDocument, DrawingBeforeAnyPageIsRefusedAndAddsNothing) {
    TPdfDocument doc(100, 100);
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    // Each call is wrapped so that the same check runs on all four. The image count afterwards
    // shows that the page is checked before a bitmap is stored.
    const std::function<void()> actions[] = {
        [&] { doc.Text(0, 0, QStringLiteral("A"), Sans, 10, false, false); },
        [&] { doc.Line(0, 0, 1, 1, 1); },
        [&] { doc.Circle(5, 5, 2, true); },
        [&] { doc.BitmapImage(0, 0, 10, 10, image); },
    };
    for (const auto& action : actions)
        EXPECT_EQ(ErrorOf(action), QStringLiteral("PDF page is not selected"));
    EXPECT_EQ(doc.ImageCount(), 0);
    EXPECT_EQ(doc.PageCount(), 0);
}

TEST(PdfDocument, SelectingAMissingPageKeepsTheSelection) {
    TPdfDocument doc(100, 100);
    EXPECT_NE(ErrorOf([&] { doc.SelectPage(0); }), QStringLiteral("<no error>"));
    doc.NewPage();
    doc.NewPage();
    // With two pages the valid indexes are 0 and 1, so these are the values just outside either
    // end. NewPage selected page 1, and the line drawn next must still land there.
    for (const int bad : {-1, 2})
        EXPECT_NE(ErrorOf([&] { doc.SelectPage(bad); }), QStringLiteral("<no error>"));
    doc.Line(1, 2, 3, 4, 1);
    EXPECT_EQ(DrawnLines(doc, 1).size(), 1);
    EXPECT_EQ(DrawnLines(doc, 0).size(), 0);
}

TEST(PdfDocument, DrawingGoesToTheSelectedEarlierPage) {
    TPdfDocument doc(100, 100);
    for (int i = 0; i < 4; ++i)
        doc.NewPage();
    doc.Line(0, 0, 10, 10, 1);
    const QByteArray page3 = doc.PageContent(3);
    doc.SelectPage(0);
    doc.Line(1, 2, 3, 4, 0.25);
    EXPECT_EQ(doc.PageContent(3), page3);
    // Both y values are flipped on the 100 point page: 100 - 2 = 98 and 100 - 4 = 96.
    EXPECT_EQ(DrawnLines(doc, 0), QList<QByteArray>{"0.25 w 1 98 m 3 96 l S"});
}

TEST(PdfDocument, AGreyLineKeepsItsShadeToItselfAndSuspendedDrawingAddsNothing) {
    TPdfDocument doc(100, 100);
    doc.NewPage();
    // The shade is set between q and Q, so it ends with this line. The next line writes no colour
    // at all and relies on the black set at the top of the page.
    doc.Line(1, 2, 3, 4, 0.5, 0.6);
    doc.Line(1, 2, 3, 4, 0.5);
    EXPECT_EQ(DrawnLines(doc, 0),
              (QList<QByteArray>{"q 0.6 G 0.5 w 1 98 m 3 96 l S Q", "0.5 w 1 98 m 3 96 l S"}));
    const QByteArray drawn = doc.PageContent(0);
    doc.SuspendDrawing(true);
    doc.Line(1, 2, 3, 4, 1);
    doc.Circle(10, 20, 5, true);
    doc.Text(10, 20, QStringLiteral("a"), Sans, 10, false, false);
    // Layout code can still measure while drawing is suspended; only the page content stands
    // still.
    EXPECT_GT(doc.TextWidth(QStringLiteral("a"), Sans, 10, false, false), 0);
    EXPECT_EQ(doc.PageContent(0), drawn);
    doc.SuspendDrawing(false);
    doc.Line(1, 2, 3, 4, 1);
    EXPECT_NE(doc.PageContent(0), drawn);
}

TEST(PdfDocument, CircleIsFourBezierArcsFromTheRightmostPoint) {
    TPdfDocument doc(100, 100);
    doc.NewPage();
    doc.Circle(10, 20, 5, true);
    doc.Circle(10, 20, 5, false);
    // The centre is at y = 100 - 20 = 80. Control points lie 0.5523 of the radius from the arc
    // ends, here 5 × 0.5523 = 2.761, hence 12.761 and 7.239 around x = 10. Filled and outlined
    // circles share this path and differ only in the 0.5 width and the final operator.
    const QByteArray path = "15 80 m 15 82.761 12.761 85 10 85 c 7.239 85 5 82.761 5 80 c 5 77.239 "
                            "7.239 75 10 75 c 12.761 75 15 77.239 15 80 c h ";
    EXPECT_EQ(DrawnLines(doc, 0), (QList<QByteArray>{path + "f", "0.5 w " + path + "S"}));
}

TEST(PdfDocument, TextBoxTopIsAtYAndTheBaselineOneSizeBelow) {
    TPdfDocument doc(A5Width, A5Height);
    doc.NewPage();
    // x is 12 mm = 34.016 points. The baseline is 595.276 - 100 - 11 = 484.276, and on the small
    // page 100 - 0 - 12 = 88.
    doc.Text(12 * 72 / 25.4, 100, QStringLiteral("A"), Sans, 11, false, false);
    TPdfDocument small(100, 100);
    small.NewPage();
    small.Text(0, 0, QStringLiteral("AA"), Sans, 12, false, false);
    const QByteArray a = GlyphHex(Sans, false, false, u'A');
    EXPECT_EQ(DrawnLines(doc, 0),
              QList<QByteArray>{"BT /F0 11 Tf 1 0 0 1 34.016 484.276 Tm <" + a + "> Tj ET"});
    EXPECT_EQ(DrawnLines(small, 0),
              QList<QByteArray>{"BT /F0 12 Tf 1 0 0 1 0 88 Tm <" + a + a + "> Tj ET"});
}

TEST(PdfDocument, EmptyTextCreatesNoFontButMeasuringDoes) {
    TPdfDocument doc(100, 100);
    doc.NewPage();
    // Empty text returns before a font is looked up, whereas TextWidth below registers the font
    // even for an empty string, without recording a glyph.
    doc.Text(0, 0, QString(), Sans, 10, false, false);
    EXPECT_EQ(doc.FontCount(), 0);
    EXPECT_EQ(doc.PageContent(0), QByteArray("0 g 0 G\n"));
    EXPECT_EQ(doc.TextWidth(QString(), Sans, 10, false, false), 0.0);
    EXPECT_EQ(doc.FontCount(), 1);
    EXPECT_TRUE(doc.Font(0).UsedGlyphs().empty());
}

TEST(PdfDocument, FontsAreKeyedByFamilyWithoutSpacesAndStyle) {
    TPdfDocument doc(100, 100);
    doc.NewPage();
    doc.TextWidth(QStringLiteral("a"), Sans, 10, false, false);
    doc.TextWidth(QStringLiteral("a"), QStringLiteral("SegoeUI"), 10, false, false);
    doc.Text(0, 0, QStringLiteral("a"), Sans, 10, true, false);
    doc.Text(0, 20, QStringLiteral("a"), QStringLiteral("Consolas"), 10, false, false);
    ASSERT_EQ(doc.FontCount(), 3);
    EXPECT_EQ(doc.Font(0).Name, QStringLiteral("SegoeUI"));
    EXPECT_EQ(doc.Font(1).Name, QStringLiteral("SegoeUI-Bold"));
    EXPECT_EQ(doc.Font(2).Name, QStringLiteral("Consolas"));
    // Only the two Text calls write lines, so index 1 is the Consolas one. The F number is the
    // font's index in the document, counting fonts that were so far only measured.
    EXPECT_TRUE(DrawnLines(doc, 0)[1].startsWith("BT /F2 10 Tf"));
}

TEST(PdfDocument, CharacterWithoutGlyphAppendsNothingButKeepsTheFont) {
    TPdfDocument doc(100, 100);
    doc.NewPage();
    // The first two characters could be drawn, so the untouched page shows that the whole string
    // is resolved before anything is written.
    EXPECT_EQ(ErrorOf([&] { doc.Text(0, 0, QStringLiteral("Ab\uE000"), Sans, 10, false, false); }),
              QStringLiteral("Unsupported character: U+E000"));
    EXPECT_EQ(doc.PageContent(0), QByteArray("0 g 0 G\n"));
    EXPECT_EQ(doc.FontCount(), 1);
}

TEST(PdfDocument, BitmapIsRefusedWhenEmptyOrTooLarge) {
    const TLanguageScope english(true); // the messages as the English interface shows them
    TPdfDocument doc(100, 100);
    doc.NewPage();
    // One bit per pixel keeps the oversized source small; it is refused before conversion.
    const QImage huge(10001, 6000, QImage::Format_Mono);
    // QImage gives a null image when it cannot allocate, and a null image would meet the other
    // refusal.
    ASSERT_FALSE(huge.isNull());
    EXPECT_EQ(ErrorOf([&] { doc.BitmapImage(0, 0, 10, 10, QImage()); }),
              QStringLiteral("Invalid PDF bitmap"));
    EXPECT_EQ(ErrorOf([&] { doc.BitmapImage(0, 0, 10, 10, huge); }),
              QStringLiteral("PDF bitmap is too large"));
    EXPECT_EQ(doc.ImageCount(), 0);
    EXPECT_EQ(doc.PageContent(0), QByteArray("0 g 0 G\n"));
}

TEST(PdfDocument, BitmapIsCompositedOverWhiteAndStretchedToTheBox) {
    TPdfDocument doc(100, 100);
    doc.NewPage();
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixelColor(1, 0, QColor(255, 0, 0, 255));
    image.setPixelColor(2, 0, QColor(0, 0, 255, 128));
    image.setPixelColor(0, 1, QColor(10, 20, 30));
    doc.BitmapImage(5, 5, 20.5, 10, image);
    ASSERT_EQ(doc.ImageCount(), 1);
    const TPdfBitmap& bitmap = doc.Image(0);
    EXPECT_EQ(bitmap.Width, 3);
    EXPECT_EQ(bitmap.Height, 2);
    // 3 × 2 pixels at 3 bytes each, with no padding between rows, so pixel (x, y) starts at byte
    // (y × 3 + x) × 3.
    ASSERT_EQ(bitmap.Pixels.size(), 18);
    const auto px = [&](int i) {
        return QColor(quint8(bitmap.Pixels[i * 3]), quint8(bitmap.Pixels[i * 3 + 1]),
                      quint8(bitmap.Pixels[i * 3 + 2]));
    };
    EXPECT_EQ(px(0), QColor(255, 255, 255));
    EXPECT_EQ(px(1), QColor(255, 0, 0));
    // Blue at alpha 128 over white leaves 255 × (1 - 128 / 255) = 127 of red and green. The
    // tolerance allows for rounding in the compositing.
    EXPECT_NEAR(px(2).red(), 127, 2);
    EXPECT_NEAR(px(2).green(), 127, 2);
    EXPECT_EQ(px(2).blue(), 255);
    EXPECT_EQ(px(3), QColor(10, 20, 30));
    // The matrix scales the unit square to 20.5 by 10 and puts its lower left corner at y = 100 -
    // 5 - 10 = 85.
    EXPECT_EQ(DrawnLines(doc, 0), QList<QByteArray>{"q 20.5 0 0 10 5 85 cm /Im0 Do Q"});
}

TEST(PdfDocument, BitmapKeepsItsPixelsWhenTheCallerPaintsOnAfterwards) {
    // Widths with and without padded rows: 4 × 3 bytes fill whole words, 3 × 3 do not.
    for (const int width : {4, 3}) {
        TPdfDocument doc(100, 100);
        doc.NewPage();
        QImage image(width, 2, QImage::Format_RGB888);
        image.fill(QColor(10, 20, 30));
        doc.BitmapImage(0, 0, 10, 10, image);
        // Painting after the call must not reach the document, so its pixels have to be a copy of
        // their own and not a view of the caller's buffer.
        image.fill(Qt::red);
        image.setPixelColor(0, 0, Qt::blue);
        const QByteArray expected = QByteArray("\x0a\x14\x1e", 3).repeated(width * 2);
        EXPECT_EQ(doc.Image(0).Pixels, expected) << width;
        // Checks the written file as well, where the stream is compressed; the image is object 3
        // in this document.
        const std::map<int, TPdfObject> objects = ReadPdfObjects(doc.FileImage());
        EXPECT_EQ(Inflate(objects.at(3).Stream), expected) << width;
    }
}
