#include "diagrams/ChordDrawing.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kSilver(192, 192, 192);
const QColor kBlue(32, 120, 192);

// Nominal grid: strings at x = 35 + 18 i, frets at y = 56 + 24 j.
constexpr int kL = 35;
constexpr int kT = 56;

class ChordDrawingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        QFont::insertSubstitutions(QStringLiteral("Segoe UI"), {QStringLiteral("Open Sans")});
        QFont::insertSubstitutions(QStringLiteral("Consolas"), {QStringLiteral("JetBrains Mono")});
    }

    // Draws into a fresh image of the given size filled with `background`.
    static QImage Draw(QSize size, const std::function<void(QPainter&)>& paint,
                       const QColor& background = QColor(255, 0, 255)) {
        QImage image(size, QImage::Format_RGB888);
        image.fill(background);
        QPainter canvas(&image);
        paint(canvas);
        canvas.end();
        return image;
    }

    static QImage Diagram(const TFingering& f, bool highlight, bool print,
                          QSize size = QSize(160, 205)) {
        return Draw(size, [&](QPainter& c) {
            DrawChordDiagram(c, QRect(QPoint(0, 0), size), QStringLiteral("Am"), f, highlight,
                             print);
        });
    }

    static bool IsWhite(const QImage& image, int x, int y) {
        return image.pixelColor(x, y) == kWhite;
    }

    // True when some pixel in the rectangle differs from white.
    static bool HasInk(const QImage& image, const QRect& area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (!IsWhite(image, x, y))
                    return true;
        return false;
    }

    static TFingering AmOpen() {
        return MakeFingering("am-open", "Am", {-1, 0, 2, 2, 1, 0}, 0, 0, 5);
    }
    static TFingering EMinor9() {
        return MakeFingering("e-minor-9", "Am", {5, 7, 7, 5, 5, 5}, 5, 0, 5);
    }
};

TEST(RoundHalfEvenTest, RoundsHalvesToTheEvenNeighbour) {
    const struct {
        double In;
        int Out;
    } cases[] = {{0.5, 0},   {1.5, 2},    {2.5, 2},    {3.5, 4},     {-0.5, 0},
                 {-1.5, -2}, {2.4999, 2}, {2.5001, 3}, {33.925, 34}, {7.0, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c.In), c.Out) << c.In;
}

TEST_F(ChordDrawingTest, NominalDiagramLandsOnTheNominalGrid) {
    const QImage image = Diagram(AmOpen(), false, false);
    for (int i = 0; i < 6; ++i)
        for (const int y : {kT, kT + 60, kT + 120})
            EXPECT_EQ(image.pixelColor(kL + 18 * i, y), kSilver) << "string " << i << " y " << y;
    for (int j = 1; j <= 5; ++j)
        for (const int x : {kL, kL + 44, kL + 90})
            EXPECT_EQ(image.pixelColor(x, kT + 24 * j), kSilver) << "fret " << j << " x " << x;
    // The grid closes at its bottom-right corner and ends there.
    EXPECT_EQ(image.pixelColor(125, 176), kSilver);
    EXPECT_TRUE(IsWhite(image, 126, 176));
    EXPECT_TRUE(IsWhite(image, 125, 177));
    // Between two strings and two frets the grid is empty.
    EXPECT_TRUE(IsWhite(image, kL + 9, kT + 36));
}

TEST_F(ChordDrawingTest, NutIsThreePixelsWideAndOnlyFromTheFirstFret) {
    const QImage open = Diagram(AmOpen(), false, false);
    const int between = kL + 9; // a column between strings 6 and 5
    EXPECT_TRUE(IsWhite(open, between, kT - 2));
    for (const int y : {kT - 1, kT, kT + 1})
        EXPECT_EQ(open.pixelColor(between, y), kSilver) << y;
    EXPECT_TRUE(IsWhite(open, between, kT + 2));

    const QImage barre = Diagram(EMinor9(), false, false);
    EXPECT_TRUE(IsWhite(barre, between, kT - 1));
    EXPECT_EQ(barre.pixelColor(between, kT), kSilver);
    EXPECT_TRUE(IsWhite(barre, between, kT + 1));
}

TEST_F(ChordDrawingTest, DotsSitOnTheirStringInTheMiddleOfTheFretSpace) {
    const QImage image = Diagram(AmOpen(), false, false);
    // x 0 2 2 1 0: string 4 and 3 at fret 2, string 2 at fret 1.
    const struct {
        int String;
        int Fret;
    } dots[] = {{2, 2}, {3, 2}, {4, 1}};
    for (const auto& dot : dots) {
        const int cx = kL + 18 * dot.String;
        const int cy = kT + 24 * (dot.Fret - 1) + 12;
        for (const QPoint p : {QPoint(cx, cy), QPoint(cx - 4, cy), QPoint(cx + 4, cy),
                               QPoint(cx, cy - 4), QPoint(cx, cy + 4)})
            EXPECT_EQ(image.pixelColor(p), kBlack) << dot.String << " at " << p.x() << "," << p.y();
        for (const QPoint p : {QPoint(cx - 7, cy), QPoint(cx + 7, cy)})
            EXPECT_TRUE(IsWhite(image, p.x(), p.y())) << p.x() << "," << p.y();
    }
    // Open and unplayed strings get no dot.
    EXPECT_EQ(image.pixelColor(kL, kT + 12), kSilver);
    EXPECT_TRUE(IsWhite(image, kL + 3, kT + 12));
    EXPECT_TRUE(IsWhite(image, kL + 18 + 3, kT + 12));
}

TEST_F(ChordDrawingTest, ScreenStyleHasFrameStringNumbersAndMarks) {
    const QImage image = Diagram(AmOpen(), false, false);
    // A frame two pixels wide flush with the rectangle.
    for (const QPoint p : {QPoint(0, 100), QPoint(1, 100), QPoint(159, 100), QPoint(158, 100),
                           QPoint(80, 0), QPoint(80, 1), QPoint(80, 204), QPoint(80, 203)})
        EXPECT_EQ(image.pixelColor(p), kSilver) << p.x() << "," << p.y();
    EXPECT_TRUE(IsWhite(image, 2, 100));
    EXPECT_TRUE(IsWhite(image, 157, 100));
    // String numbers start at y 184, under each string.
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(HasInk(image, QRect(kL + 18 * i - 8, 184, 17, 18))) << i;
        EXPECT_FALSE(HasInk(image, QRect(kL + 18 * i - 8, 178, 17, 6))) << i;
    }
    // The marks "x" and "o" stand above the nut (top at y 37), only over strings 6, 5 and 1.
    for (const int i : {0, 1, 5})
        EXPECT_TRUE(HasInk(image, QRect(kL + 18 * i - 8, 37, 17, 17))) << i;
    for (const int i : {2, 3, 4})
        EXPECT_FALSE(HasInk(image, QRect(kL + 18 * i - 8, 37, 17, 17))) << i;
    // No fret label for a diagram from the first fret.
    EXPECT_FALSE(HasInk(image, QRect(3, 58, 28, 40)));
}

TEST_F(ChordDrawingTest, PrintStyleHasBlackGridAndNothingBelowIt) {
    const QImage image = Diagram(EMinor9(), false, true);
    EXPECT_EQ(image.pixelColor(kL + 18, kT + 30), kBlack);
    EXPECT_EQ(image.pixelColor(kL + 9, kT + 48), kBlack);
    // No frame, no string numbers: nothing outside caption to grid bottom (dots reach 5 below).
    EXPECT_FALSE(HasInk(image, QRect(0, 0, 3, 205)));
    EXPECT_FALSE(HasInk(image, QRect(157, 0, 3, 205)));
    EXPECT_FALSE(HasInk(image, QRect(0, 177, 160, 28)));
    // The caption is larger than on screen.
    const QImage screen = Diagram(EMinor9(), false, false);
    auto captionBottom = [](const QImage& img) {
        int bottom = 0;
        for (int y = 3; y < 36; ++y)
            for (int x = 3; x < 157; ++x)
                if (img.pixelColor(x, y) == kBlack)
                    bottom = y;
        return bottom;
    };
    EXPECT_GT(captionBottom(image), captionBottom(screen));
}

TEST_F(ChordDrawingTest, HighlightColourReplacesSilverAndBlack) {
    for (const bool print : {false, true}) {
        const QImage image = Diagram(AmOpen(), true, print);
        EXPECT_EQ(image.pixelColor(kL + 18, kT + 30), kBlue) << print;
        EXPECT_EQ(image.pixelColor(kL + 9, kT + 48), kBlue) << print;
        EXPECT_EQ(image.pixelColor(kL + 9, kT), kBlue) << print;
        // Dots stay black.
        EXPECT_EQ(image.pixelColor(kL + 36, kT + 36), kBlack) << print;
        if (!print) {
            EXPECT_EQ(image.pixelColor(0, 100), kBlue);
            EXPECT_EQ(image.pixelColor(1, 100), kBlue);
        }
    }
}

TEST_F(ChordDrawingTest, BarreStartsAtTheLabelledFret) {
    const QImage image = Diagram(EMinor9(), false, false);
    // Barre over all strings in the first space (fret 5), dots at fret 7 in the third space.
    const int cy = kT + 12;
    for (const int x : {kL - 3, kL + 9, kL + 45, kL + 81, kL + 93})
        EXPECT_EQ(image.pixelColor(x, cy), kBlack) << x;
    EXPECT_TRUE(IsWhite(image, kL - 7, cy));
    EXPECT_TRUE(IsWhite(image, kL + 97, cy));
    EXPECT_TRUE(IsWhite(image, kL + 9, cy - 7));
    EXPECT_EQ(image.pixelColor(kL + 18, kT + 48 + 12), kBlack);
    EXPECT_EQ(image.pixelColor(kL + 36, kT + 48 + 12), kBlack);
    EXPECT_TRUE(IsWhite(image, kL + 54 + 3, kT + 48 + 12));
    // The fret label "5" stands left of the grid (x from 10), level with the first space.
    EXPECT_TRUE(HasInk(image, QRect(10, kT, 20, 24)));
    EXPECT_FALSE(HasInk(image, QRect(3, kT + 30, 28, 40)));
    EXPECT_FALSE(HasInk(image, QRect(3, 40, 6, 60)));
}

struct TGridCase {
    const char* Name;
    TFretArray Strings;
    QSize Size;
    int Left, Top, StringSpacing, FretSpacing, Frets;
};

class ChordGridTest : public ChordDrawingTest, public ::testing::WithParamInterface<TGridCase> {};

TEST_P(ChordGridTest, GridFollowsTheScaleAndTheFretsShown) {
    const TGridCase& c = GetParam();
    const auto& fr = c.Strings;
    const TFingering f =
        MakeFingering("t", "C", {fr[0], fr[1], fr[2], fr[3], fr[4], fr[5]}, 0, 0, 5);
    const QImage image = Diagram(f, false, true, c.Size);
    const int bottom = c.Top + c.Frets * c.FretSpacing;
    const int right = c.Left + 5 * c.StringSpacing;
    // Every fret line, at a point between two strings that no dot can reach.
    for (int j = 1; j <= c.Frets; ++j)
        EXPECT_EQ(image.pixelColor(c.Left + c.StringSpacing / 2, c.Top + j * c.FretSpacing), kBlack)
            << "fret line " << j;
    EXPECT_EQ(image.pixelColor(right, bottom), kBlack);
    EXPECT_TRUE(IsWhite(image, right, bottom + 1));
    EXPECT_TRUE(IsWhite(image, right + 1, bottom));
    EXPECT_TRUE(IsWhite(image, c.Left - 1, bottom));
    // Exactly one line per fret: the row under the last one is white between strings.
    EXPECT_TRUE(IsWhite(image, c.Left + c.StringSpacing / 2, bottom - 1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChordGridTest,
    ::testing::Values(
        // Frets up to 3: five spaces from the nut.
        TGridCase{"c_open", {-1, 3, 2, 0, 1, 0}, {160, 205}, 35, 56, 18, 24, 5},
        // c-major-11 needs four spaces from fret 11, five are shown.
        TGridCase{"c_major_11", {11, 14, 13, 11, 12, 11}, {160, 205}, 35, 56, 18, 24, 5},
        // Frets 1 and 12 stay from the first fret and need twelve spaces of round(120 / 12).
        TGridCase{"twelve", {1, 12, -1, -1, -1, -1}, {160, 205}, 35, 56, 18, 10, 12},
        // Half size: spacing 9 and 12, grid centred.
        TGridCase{"half", {-1, 0, 2, 2, 1, 0}, {80, 205}, 17, 28, 9, 12, 5},
        // A damaged record reaching fret 1000 is drawn with the most frets a guitar has.
        TGridCase{"damaged", {1, 1000, -1, -1, -1, -1}, {160, 205}, 35, 56, 18, 5, 24},
        // A 300 dpi diagram of 20 mm: s = 1.475.
        TGridCase{"png", {-1, 0, 2, 2, 1, 0}, {236, 302}, 50, 82, 27, 35, 5}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ChordDrawingTest, SmallDiagramKeepsItsFloors) {
    // s = 0.5: screen dots have radius 3 (the floor), not round(2.5) = 2.
    const QImage image = Diagram(AmOpen(), false, false, QSize(80, 205));
    const int cx = 17 + 9 * 2;
    const int cy = 28 + 12 + 6;
    EXPECT_EQ(image.pixelColor(cx - 2, cy), kBlack);
    EXPECT_EQ(image.pixelColor(cx + 2, cy), kBlack);
    EXPECT_TRUE(IsWhite(image, cx + 5, cy));
}

TEST_F(ChordDrawingTest, EverythingStaysInsideTheRectangle) {
    const QRect r(50, 40, 160, 205);
    const std::function<void(QPainter&)> painters[] = {
        [&](QPainter& c) { DrawChordDiagram(c, r, "Ebmaj7/Bb very long", EMinor9(), true, false); },
        [&](QPainter& c) { DrawChordDiagram(c, r, "Am", AmOpen(), false, true); },
        [&](QPainter& c) { DrawMissing(c, r, "Cdim with a long caption"); },
        [&](QPainter& c) {
            DrawDiagramMessage(c, r, "C", QString(400, QChar('w')) + " word wrap me please");
        },
    };
    const QColor outside(255, 0, 255);
    for (size_t k = 0; k < std::size(painters); ++k) {
        const QImage image = Draw(QSize(260, 300), painters[k], outside);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (!r.contains(x, y)) {
                    ASSERT_EQ(image.pixelColor(x, y), outside) << k << " at " << x << "," << y;
                }
        EXPECT_TRUE(IsWhite(image, r.left() + 5, r.bottom() - 30)) << k;
    }
}

TEST_F(ChordDrawingTest, DrawingLeavesThePainterAsItWas) {
    Draw(QSize(200, 250), [&](QPainter& c) {
        c.setPen(QPen(Qt::red, 4));
        c.setBrush(Qt::green);
        QFont font("Consolas");
        font.setPixelSize(33);
        c.setFont(font);
        DrawChordDiagram(c, QRect(0, 0, 160, 205), "Am", AmOpen(), false, false);
        DrawMissing(c, QRect(0, 0, 160, 205), "Am");
        DrawDiagramMessage(c, QRect(0, 0, 160, 205), "Am", "text");
        EXPECT_EQ(c.pen().color(), QColor(Qt::red));
        EXPECT_EQ(c.pen().width(), 4);
        EXPECT_EQ(c.brush().color(), QColor(Qt::green));
        EXPECT_EQ(c.font().pixelSize(), 33);
        EXPECT_FALSE(c.hasClipping());
    });
}

struct TRows {
    int first = -1;
    int last = -1;
};

// The first and last rows in [top, bottom) that hold ink, looking at columns [left, right).
TRows InkRows(const QImage& image, int top, int bottom, int left = 0, int right = -1) {
    if (right < 0)
        right = image.width();
    int first = -1;
    int last = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (image.pixelColor(x, y) != kWhite) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return TRows{first, last};
}

TEST_F(ChordDrawingTest, MissingShowsCaptionAndALargeQuestionMarkAtAThirdOfTheHeight) {
    const QImage image = Draw(QSize(236, 302), [](QPainter& c) {
        DrawMissing(c, QRect(0, 0, 236, 302), QStringLiteral("Cdim"));
    });
    // Caption: 34 px font from y 0; "?": 100 px font from y 100.
    const auto caption = InkRows(image, 0, 100);
    ASSERT_GE(caption.first, 0);
    EXPECT_LT(caption.last, 50);
    const auto mark = InkRows(image, 60, 302);
    ASSERT_GE(mark.first, 100);
    EXPECT_GT(mark.last - mark.first, 50); // a glyph of a 100 px font, not of a 34 px one
    // Centred: ink on both sides of the middle within the "?" rows.
    EXPECT_TRUE(HasInk(image, QRect(88, mark.first, 30, mark.last - mark.first)));
    EXPECT_TRUE(HasInk(image, QRect(118, mark.first, 30, mark.last - mark.first)));
    EXPECT_FALSE(HasInk(image, QRect(0, mark.first, 70, mark.last - mark.first)));
}

TEST_F(ChordDrawingTest, MessagePlaceholderWrapsGreyTextInsideItsMargins) {
    const QRect r(0, 0, 184, 220);
    const QImage image = Draw(r.size(), [&](QPainter& c) {
        DrawDiagramMessage(c, r, QStringLiteral("Am"),
                           QStringLiteral("Every string under the barre must be pressed"));
    });
    EXPECT_EQ(image.pixelColor(1, 100), kSilver);
    EXPECT_EQ(image.pixelColor(182, 100), kSilver);
    EXPECT_TRUE(IsWhite(image, 0, 100));
    EXPECT_TRUE(IsWhite(image, 2, 100));
    // Caption near the top, message word-wrapped over several lines from y 48, not in the margins.
    EXPECT_TRUE(HasInk(image, QRect(3, 12, 178, 20)));
    const auto message = InkRows(image, 40, 218, 3, 181);
    EXPECT_GE(message.first, 48);
    EXPECT_GT(message.last - message.first, 25);
    EXPECT_FALSE(HasInk(image, QRect(3, 40, 8, 170)));
    EXPECT_FALSE(HasInk(image, QRect(173, 40, 8, 170)));
}

} // namespace
