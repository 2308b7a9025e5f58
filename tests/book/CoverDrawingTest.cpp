/*
 * Draws covers into in-memory pages with DrawCover and judges the result by pixel colour, without
 * stored reference pictures. Cover builds the settings, Picture a plain or banded image, and
 * Render paints them onto a magenta page; BoxOf, CountOf and InkBlocks then turn pixels back into
 * rectangles and counts, which the tests compare with measures computed from the page. This works
 * because text is black, the page white and the pictures pure red, green or blue, so these colours
 * have to stay distinct. The page width stands for 148 mm, whatever its pixels.
 */
#include "book/CoverDrawing.h"

#include "project/SongbookProject.h"
#include "support/TestSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr int kPreviewWidth = 600;
constexpr int kPrintWidth = 1748;

// Keeps the page at 148 x 210 mm: a width of 600 gives 851.35, rounded to 851 rows, and 1748,
// about 300 dots per inch, gives 2480.
int PageHeightFor(int width) {
    return int(std::nearbyint(width * 210.0 / 148.0));
}
// Turns millimetres into pixels on a page `width` pixels wide: at 600, 6 mm become 24, 12 mm
// become 49 and 16 mm become 65.
int MM(double mm, int width) {
    return int(std::nearbyint(mm * width / 148.0));
}

/// Text is drawn black; the test images use pure colours that never count as ink.
bool IsInk(QRgb p) {
    // The largest channel decides, so red, green or blue at 255 is not ink though its other
    // channels are 0. Smoothed glyph edges count up to the threshold, so an ink box can be
    // slightly smaller than the text.
    return std::max({qRed(p), qGreen(p), qBlue(p)}) < 160;
}
bool IsRed(QRgb p) {
    return qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80;
}
bool IsGreen(QRgb p) {
    return qGreen(p) > 200 && qRed(p) < 80 && qBlue(p) < 80;
}
bool IsBlue(QRgb p) {
    return qBlue(p) > 200 && qRed(p) < 80 && qGreen(p) < 80;
}
bool IsImage(QRgb p) {
    return IsRed(p) || IsGreen(p) || IsBlue(p);
}
bool IsWhite(QRgb p) {
    // Exact, so that a faint tint on a part that should stay blank is noticed.
    return p == qRgb(255, 255, 255);
}

/// The smallest rectangle holding every pixel of `image` (inside `within`) that matches.
QRect BoxOf(const QImage& image, const std::function<bool(QRgb)>& match, QRect within = {}) {
    if (within.isNull())
        within = image.rect();
    // Uniting a null QRect with another gives the other, so the first match sets the box, and a
    // null result means that nothing matched.
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (match(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

int CountOf(const QImage& image, const std::function<bool(QRgb)>& match) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += match(image.pixel(x, y)) ? 1 : 0;
    return count;
}

/// Runs of rows that hold ink, rows closer than `gap` joined: the text blocks from the top.
std::vector<QRect> InkBlocks(const QImage& image, int gap) {
    std::vector<QRect> blocks;
    int lastInkRow = -gap - 1;
    for (int y = 0; y < image.height(); ++y) {
        const QRect row = BoxOf(image, IsInk, QRect(0, y, image.width(), 1));
        if (row.isNull())
            continue;
        // With a gap of 12, ink in rows 30 and 42 belongs to one block, while ink in rows 30 and
        // 43 makes two, because 13 exceeds the gap. The gap thus has to be larger than the blank
        // rows inside a line and smaller than those between blocks.
        if (y - lastInkRow > gap || blocks.empty())
            blocks.push_back(row);
        else
            blocks.back() |= row;
        lastInkRow = y;
    }
    return blocks;
}

/// An image of one colour, or of three horizontal bands green / red / blue.
QImage Picture(int width, int height, bool bands = false) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    if (bands) {
        QPainter painter(&image);
        painter.fillRect(0, 0, width, height / 3, Qt::green);
        // Counting the blue band from the bottom leaves the rounding remainder to red: 1000 rows
        // give green 0 to 332, red 333 to 666 and blue 667 to 999.
        painter.fillRect(0, height - height / 3, width, height / 3, Qt::blue);
    }
    return image;
}

TJson Cover(std::initializer_list<std::pair<const char*, TJson>> members) {
    // Starts from a new book's cover, so settings that a test does not name have the values of a
    // new book. The four short texts give the four blocks that the layout tests count, and
    // `members` comes last so that it can replace them.
    TJson cover = BookCover(NewBook());
    SetMember(cover, "title", TJson("Songbook"));
    SetMember(cover, "subtitle", TJson("Songs"));
    SetMember(cover, "compiler", TJson("Compiled"));
    SetMember(cover, "placeYear", TJson("Town"));
    for (const auto& [name, value] : members)
        SetMember(cover, name, value);
    return cover;
}

QImage Render(const TJson& cover, const QImage& picture = QImage(), int width = kPreviewWidth) {
    QImage page(width, PageHeightFor(width), QImage::Format_RGB32);
    // Magenta is neither white, ink nor a picture colour, so a pixel that DrawCover leaves out
    // cannot be mistaken for page, text or image.
    page.fill(Qt::magenta);
    QPainter painter(&page);
    DrawCover(painter, page.rect(), &cover, picture);
    // The painter has to let go of the image before it is returned.
    painter.end();
    return page;
}

/// Writes the drawing to /tmp when CANTILOOM_KEEP_COVERS is set, for looking at it.
void Keep(const QImage& image, const char* name) {
    if (qEnvironmentVariableIsSet("CANTILOOM_KEEP_COVERS"))
        image.save(QStringLiteral("/tmp/cover-%1.png").arg(QLatin1String(name)));
}

} // namespace

TEST(DrawCover, DrawsNothingWithoutCoverOrArea) {
    const TJson cover = Cover({});
    const TJson notObject = TJson::array();
    struct TCase {
        const TJson* Cover;
        QRect Page;
    };
    // A missing cover, a cover that is not an object, and areas of zero or negative size. A valid
    // picture is passed along in each case, so its absence cannot be the reason for an untouched
    // page.
    const TCase cases[] = {
        {nullptr, QRect(0, 0, 60, 85)},  {&notObject, QRect(0, 0, 60, 85)},
        {&cover, QRect(0, 0, 0, 85)},    {&cover, QRect(0, 0, 60, 0)},
        {&cover, QRect(10, 10, -5, 40)},
    };
    for (const TCase& c : cases) {
        QImage page(60, 85, QImage::Format_RGB32);
        page.fill(Qt::magenta);
        QPainter painter(&page);
        DrawCover(painter, c.Page, c.Cover, Picture(10, 10));
        painter.end();
        EXPECT_EQ(CountOf(page, [](QRgb p) { return p != qRgb(255, 0, 255); }), 0);
    }
}

TEST(DrawCover, EquivalentSettingsDrawTheSame) {
    // Out-of-range and unknown values are drawn as the value they stand for.
    struct TCase {
        const char* What;
        TJson A, B;
        bool WithImage;
    };
    // The rows pair a setting with the value it has to be drawn as: title sizes are held to
    // 12..100 and illustration widths to 20..100 percent, an unknown alignment becomes 1 and an
    // unknown layout becomes text. The illustration and background layouts fall back to text when
    // there is no picture.
    const TCase cases[] = {
        {"title size above 100", Cover({{"titleSize", 200}}), Cover({{"titleSize", 100}}), false},
        {"title size below 12", Cover({{"titleSize", 5}}), Cover({{"titleSize", 12}}), false},
        {"unknown alignment", Cover({{"alignment", 5}}), Cover({{"alignment", 1}}), false},
        {"unknown layout", Cover({{"imageMode", "poster"}}), Cover({{"imageMode", "text"}}), true},
        {"illustration without image", Cover({{"imageMode", "illustration"}}),
         Cover({{"imageMode", "text"}}), false},
        {"background without image", Cover({{"imageMode", "background"}}),
         Cover({{"imageMode", "text"}}), false},
        {"unknown fit", Cover({{"imageMode", "image"}, {"imageFit", "stretch"}}),
         Cover({{"imageMode", "image"}, {"imageFit", "fit"}}), true},
        {"illustration below 20 %",
         Cover({{"imageMode", "illustration"}, {"imageWidthPercent", 10}}),
         Cover({{"imageMode", "illustration"}, {"imageWidthPercent", 20}}), true},
        {"illustration above 100 %",
         Cover({{"imageMode", "illustration"}, {"imageWidthPercent", 150}}),
         Cover({{"imageMode", "illustration"}, {"imageWidthPercent", 100}}), true},
        {"empty font name", Cover({{"font", ""}}), Cover({{"font", "Segoe UI"}}), false},
        {"spaces and control characters around texts",
         Cover({{"title", " \t Songbook\r\n"}, {"placeYear", "\x01Town  "}}), Cover({}), false},
    };
    const QImage picture = Picture(300, 200);
    for (const TCase& c : cases) {
        const QImage image = c.WithImage ? picture : QImage();
        EXPECT_EQ(Render(c.A, image), Render(c.B, image)) << c.What;
    }
    // The comparison does see a difference where there is one.
    EXPECT_NE(Render(Cover({{"titleSize", 99}})), Render(Cover({{"titleSize", 100}})));
    EXPECT_NE(Render(Cover({{"imageMode", "illustration"}}), picture),
              Render(Cover({{"imageMode", "text"}}), picture));
}

TEST(DrawCover, ImageOnlyLayoutFitsOrFillsThePage) {
    const int width = kPreviewWidth;
    const int height = PageHeightFor(width);
    const QImage wide = Picture(200, 100);

    // Without a picture this layout leaves the page blank, whereas illustration and background
    // turn into the text layout.
    const QImage blank = Render(Cover({{"imageMode", "image"}}));
    EXPECT_EQ(CountOf(blank, IsWhite), width * height) << "no image: a plain white page";

    const QImage fit = Render(Cover({{"imageMode", "image"}, {"imageFit", "fit"}}), wide);
    Keep(fit, "image-fit");
    // 200 x 100 scaled by 3 is 600 x 300, and (851 - 300) / 2 is cut to 275.
    EXPECT_EQ(BoxOf(fit, IsRed), QRect(0, (height - 300) / 2, 600, 300));
    EXPECT_EQ(CountOf(fit, IsWhite), width * height - 600 * 300) << "the rest stays white";
    EXPECT_EQ(CountOf(fit, IsInk), 0) << "no text in this layout";

    const QImage filled = Render(Cover({{"imageMode", "image"}, {"imageFit", "fill"}}), wide);
    // Here the height decides: 851 / 100 is a scale of 8.51, so the picture becomes 1702 pixels
    // wide and its sides are cropped.
    EXPECT_EQ(CountOf(filled, IsRed), width * height);
}

TEST(DrawCover, TextLayoutStacksAlignedBlocksFromTheTop) {
    const int width = kPreviewWidth;
    const int height = PageHeightFor(width);
    const int side = MM(12, width);
    const int top = MM(16, width);
    // The page is 148 mm or about 419.5 points wide, so 36 points are 36 * 600 / 419.5, or 51
    // pixels.
    const int titlePixels = int(std::nearbyint(36 * width / (148 * 72 / 25.4)));
    struct TCase {
        int Alignment;
        const char* Name;
    };
    for (const TCase c : {TCase{0, "text-left"}, TCase{1, "text-centre"}, TCase{2, "text-right"}}) {
        const QImage page = Render(Cover({{"alignment", c.Alignment}}));
        Keep(page, c.Name);
        const std::vector<QRect> blocks = InkBlocks(page, MM(6, width) / 2);
        ASSERT_EQ(blocks.size(), 4u) << c.Name;
        EXPECT_GE(blocks[0].top(), top) << c.Name;
        EXPECT_LT(blocks[0].top(), top + titlePixels / 2) << c.Name;
        EXPECT_LT(blocks[3].bottom(), height / 2) << c.Name << ": stacked at the top";
        EXPECT_GT(blocks[0].height(), blocks[1].height()) << c.Name << ": title is largest";
        for (const QRect& block : blocks) {
            // A glyph's ink need not start exactly at the edge of its box, so the margins get a
            // pixel or two of slack and the aligned side eight.
            EXPECT_GE(block.left(), side - 2) << c.Name;
            EXPECT_LE(block.right(), width - side + 1) << c.Name;
            switch (c.Alignment) {
            case 0:
                EXPECT_LT(block.left(), side + 8) << c.Name;
                break;
            case 2:
                EXPECT_GT(block.right(), width - side - 8) << c.Name;
                break;
            default:
                EXPECT_NEAR(block.center().x(), width / 2, 4) << c.Name;
            }
        }
    }
}

TEST(DrawCover, IllustrationLiesBetweenTitleAndLowerBlocks) {
    const int width = kPreviewWidth;
    const int height = PageHeightFor(width);
    const QImage page = Render(Cover({{"imageMode", "illustration"}}), Picture(400, 300));
    Keep(page, "illustration");
    const std::vector<QRect> blocks = InkBlocks(page, MM(6, width) / 2);
    ASSERT_EQ(blocks.size(), 4u);
    const QRect picture = BoxOf(page, IsRed);
    EXPECT_EQ(picture.width(), 420) << "70 % of the page width";
    EXPECT_EQ(picture.height(), 315) << "the image's own proportions";
    EXPECT_EQ(picture.left(), (width - 420) / 2) << "centred on the page";
    EXPECT_GE(blocks[0].top(), MM(16, width));
    EXPECT_LT(blocks[0].bottom(), picture.top());
    EXPECT_GT(blocks[1].top(), picture.bottom());
    // The lower blocks end 6 mm above the text area, 22 mm above the page's bottom edge; the ink
    // of the last line ends a little above its box.
    const int lowerEnd = height - MM(16, width) - MM(6, width);
    EXPECT_LE(blocks[3].bottom(), lowerEnd);
    // 14 points are 4.94 mm, or 20 pixels here. With lowerEnd at 851 - 65 - 24 = 762, the last ink
    // row has to lie between 743 and 762.
    EXPECT_GT(blocks[3].bottom(), lowerEnd - MM(14 * 25.4 / 72, width));
    // The band between title and lower blocks is centred on the illustration.
    const int bandTop = blocks[0].bottom();
    const int bandBottom = blocks[1].top();
    // The band is measured between ink edges, which differ from the text boxes by uneven blank
    // space, so 8 mm (32 pixels) are allowed.
    EXPECT_NEAR(picture.center().y(), (bandTop + bandBottom) / 2, MM(8, width));
}

TEST(DrawCover, IllustrationWidthFollowsThePercentage) {
    const int width = kPreviewWidth;
    struct TCase {
        int Percent;
        QPair<int, int> Columns; // first and last column of the image
    };
    // The picture is ten times as wide as it is high, so the band's height does not limit it. 20
    // percent of 600 are 120 pixels, which when centred start at (600 - 120) / 2 = 240 and end at
    // 359.
    const TCase cases[] = {
        {100, {0, width - 1}}, // beyond the text margins, the whole page width
        {20, {240, 359}},
        {50, {150, 449}},
    };
    for (const TCase& c : cases) {
        const QImage page =
            Render(Cover({{"imageMode", "illustration"}, {"imageWidthPercent", c.Percent}}),
                   Picture(1000, 100));
        const QRect picture = BoxOf(page, IsRed);
        EXPECT_EQ(picture.left(), c.Columns.first) << c.Percent;
        EXPECT_EQ(picture.right(), c.Columns.second) << c.Percent;
    }
}

TEST(DrawCover, TallIllustrationIsHeldToTheBand) {
    const int width = kPreviewWidth;
    const QImage tall = Picture(100, 1000, true);
    const QImage fit = Render(Cover({{"imageMode", "illustration"}, {"imageFit", "fit"}}), tall);
    const QImage fill = Render(Cover({{"imageMode", "illustration"}, {"imageFit", "fill"}}), tall);
    Keep(fit, "tall-fit");
    Keep(fill, "tall-fill");

    // Filling covers the box of the chosen width and the band's height, showing only the middle.
    const QRect box = BoxOf(fill, IsImage);
    EXPECT_EQ(box.width(), 420);
    EXPECT_EQ(BoxOf(fill, IsRed), box);
    // At 420 pixels wide the whole picture would be 4200 rows high and its red middle third about
    // 1400. The box is shorter than the 851-row page, so a centred crop shows red alone.
    EXPECT_EQ(CountOf(fill, IsGreen) + CountOf(fill, IsBlue), 0) << "top and bottom cropped";
    EXPECT_EQ(CountOf(fill, IsRed), box.width() * box.height()) << "no gaps in the box";

    // Fitting shows the whole image at the band's height, centred in the same box.
    const QRect whole = BoxOf(fit, IsImage);
    EXPECT_NEAR(whole.height(), box.height(), 1);
    EXPECT_NEAR(whole.width(), box.height() / 10, 1);
    EXPECT_NEAR(whole.center().x(), width / 2, 1);
    EXPECT_GT(CountOf(fit, IsGreen), 0);
    EXPECT_GT(CountOf(fit, IsBlue), 0);
    // The uncovered parts of the box stay white.
    const QRect leftOfImage(box.left(), box.top(), whole.left() - 1 - box.left(), box.height());
    // The strip stops one column short of the picture, at whole.left() - 2, so that a smoothed
    // edge column does not count as a stain.
    EXPECT_TRUE(BoxOf(
                    fit, [](QRgb p) { return !IsWhite(p); }, leftOfImage)
                    .isNull());
}

TEST(DrawCover, BackgroundLaysTheTextsOverTheImage) {
    const QImage page =
        Render(Cover({{"imageMode", "background"}, {"imageFit", "fill"}}), Picture(300, 200));
    Keep(page, "background");
    const QImage text = Render(Cover({}));
    // Black glyph edges blended over red dim the red channel as they dim all three over white, so
    // IsInk picks out the same pixels and the two boxes can be compared exactly.
    EXPECT_EQ(BoxOf(page, IsInk), BoxOf(text, IsInk)) << "the texts stack as in the text layout";
    EXPECT_TRUE(IsRed(page.pixel(0, 0)));
    EXPECT_TRUE(IsRed(page.pixel(page.width() - 1, page.height() - 1)));
    EXPECT_EQ(CountOf(page, IsWhite), 0);
}

TEST(DrawCover, LongTextsShrinkAllBlocksTogether) {
    const int width = kPreviewWidth;
    const int height = PageHeightFor(width);
    QString longTitle;
    for (int i = 0; i < 60; ++i)
        longTitle += QStringLiteral("Songs & ballads ");
    const QImage normal = Render(Cover({}));
    const QImage shrunk = Render(Cover({{"title", longTitle.toStdString()}}));
    Keep(shrunk, "shrunk");
    const QRect ink = BoxOf(shrunk, IsInk);
    EXPECT_GE(ink.top(), MM(16, width));
    EXPECT_LT(ink.bottom(), height - MM(16, width)) << "everything fits the text area";
    EXPECT_GT(ink.bottom(), height / 2) << "the title fills much of the page";
    const std::vector<QRect> before = InkBlocks(normal, MM(6, width) / 2);
    // The gap is 6 pixels instead of 12 because shrunk lines lie closer together; if the last line
    // were joined to its neighbours, its height would say nothing about the font.
    const std::vector<QRect> after = InkBlocks(shrunk, MM(3, width) / 2);
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(after.empty());
    EXPECT_LT(after.back().height(), before.back().height()) << "the last line shrank as well";
}

TEST(DrawCover, KeepsProportionsAtPreviewAndPrintSizes) {
    const TJson cover = Cover({{"imageMode", "illustration"}, {"alignment", 0}});
    const QImage picture = Picture(400, 300);
    const QImage small = Render(cover, picture, kPreviewWidth);
    const QImage large = Render(cover, picture, kPrintWidth);
    Keep(large, "print");
    // Heights are divided by the width as well, so the four numbers share one unit and can be
    // compared across page sizes.
    const auto relative = [](const QRect& r, int width) {
        return QRectF(double(r.left()) / width, double(r.top()) / width, double(r.width()) / width,
                      double(r.height()) / width);
    };
    const auto expectClose = [](const QRectF& a, const QRectF& b, const char* what) {
        constexpr double kTolerance = 0.006; // about 1 mm of the page
        EXPECT_NEAR(a.left(), b.left(), kTolerance) << what;
        EXPECT_NEAR(a.top(), b.top(), kTolerance) << what;
        EXPECT_NEAR(a.width(), b.width(), kTolerance) << what;
        EXPECT_NEAR(a.height(), b.height(), kTolerance) << what;
    };
    expectClose(relative(BoxOf(small, IsRed), kPreviewWidth),
                relative(BoxOf(large, IsRed), kPrintWidth), "illustration");
    // The gap is the same 3 mm on both pages, 12 and 35 pixels, so both are split at the same
    // places.
    const std::vector<QRect> smallBlocks = InkBlocks(small, MM(3, kPreviewWidth));
    const std::vector<QRect> largeBlocks = InkBlocks(large, MM(3, kPrintWidth));
    ASSERT_EQ(smallBlocks.size(), 4u);
    ASSERT_EQ(largeBlocks.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        expectClose(relative(smallBlocks[i], kPreviewWidth), relative(largeBlocks[i], kPrintWidth),
                    "text block");
}

TEST(DrawCover, StaysInsideItsRectangleAndRestoresThePainter) {
    // An unbreakable word of 400 letters and, below, a tall picture that fills at full width both
    // press beyond the page.
    QString longWord(400, QLatin1Char('W'));
    struct TCase {
        const char* Mode;
    };
    for (const TCase c : {TCase{"background"}, TCase{"image"}, TCase{"illustration"}}) {
        const TJson cover = Cover({{"imageMode", c.Mode},
                                   {"imageFit", "fill"},
                                   {"imageWidthPercent", 100},
                                   {"alignment", 0},
                                   {"title", longWord.toStdString()}});
        QImage canvas(500, 500, QImage::Format_RGB32);
        canvas.fill(Qt::magenta);
        QPainter painter(&canvas);
        // The clip region is larger than the page, so strokes just outside the page would still
        // show. It also serves, like the pen, brush and font below, as a state to compare
        // afterwards.
        const QRegion clip(QRect(0, 0, 450, 450));
        painter.setClipRegion(clip);
        painter.setPen(Qt::green);
        painter.setBrush(Qt::Dense4Pattern);
        const QFont font(QStringLiteral("Serif"), 9);
        painter.setFont(font);
        const QRect page(100, 50, 200, 284);
        DrawCover(painter, page, &cover, Picture(100, 1000, true));

        // Read before end(), because an inactive painter no longer has this state.
        EXPECT_EQ(painter.clipRegion(), clip) << c.Mode;
        EXPECT_EQ(painter.pen().color(), QColor(Qt::green)) << c.Mode;
        EXPECT_EQ(painter.brush().style(), Qt::Dense4Pattern) << c.Mode;
        EXPECT_EQ(painter.font(), font) << c.Mode;
        painter.end();
        const QRect touched = BoxOf(canvas, [](QRgb p) { return p != qRgb(255, 0, 255); });
        // Equality checks both directions: nothing outside the rectangle was touched, and the
        // drawing reaches its four edges.
        EXPECT_EQ(touched, page) << c.Mode;
    }
}

TEST(DrawCover, TextThatCanNeverFitIsStillDrawnInsideThePage) {
    // A page lower than its own margins: shrinking gives up after its passes and draws anyway.
    const TJson cover = Cover({{"title", "A title that cannot fit"}});
    QImage canvas(300, 100, QImage::Format_RGB32);
    canvas.fill(Qt::magenta);
    QPainter painter(&canvas);
    // At a width of 300 the 16 mm margins are 32 pixels each, 64 together, so a page of 40 rows
    // leaves the text area no height. The canvas continues below, where spilled text would show.
    const QRect page(0, 0, 300, 40);
    DrawCover(painter, page, &cover, QImage());
    painter.end();
    EXPECT_EQ(BoxOf(canvas, [](QRgb p) { return p != qRgb(255, 0, 255); }), page);
}

TEST(DrawCover, LongWordShrinksUntilItFitsTheWidth) {
    // A word the wrap cannot break is shrunk together with the other blocks, never cut off.
    struct TCase {
        const char* Title;
        int TitleSize;
        int Width;
    };
    // The excess to shrink away differs with page width and title size; with two words the longer
    // one decides. A step of 0.9 from just too wide lands at nine tenths of the text area, so the
    // seven tenths demanded below leave room for blank space beside the glyphs.
    const TCase cases[] = {
        {"Сверхъестественное", 36, kPreviewWidth},
        {"Сверхъестественное", 36, kPrintWidth},
        {"Сверхъестественное", 100, kPreviewWidth},
        {"Сверхъестественное песни", 60, kPreviewWidth},
        {"Supercalifragilisticexpialidocious", 36, kPreviewWidth},
    };
    for (const TCase& c : cases) {
        const int side = MM(12, c.Width);
        const QImage page =
            Render(Cover({{"title", c.Title}, {"titleSize", c.TitleSize}}), QImage(), c.Width);
        Keep(page, "long-word");
        // Cut-off text would reach both edges of the text area.
        const QRect ink = BoxOf(page, IsInk);
        EXPECT_GT(ink.left(), side) << c.Title << " " << c.Width;
        EXPECT_LT(ink.right(), c.Width - side - 1) << c.Title << " " << c.Width;
        // Shrunk by steps of 0.9 only as far as needed: the word still spans most of the width.
        EXPECT_GT(ink.width(), (c.Width - 2 * side) * 7 / 10) << c.Title << " " << c.Width;
    }
    // The word stays on one line, and the other blocks shrink with it.
    const QImage normal = Render(Cover({}));
    const QImage shrunk = Render(Cover({{"title", "Сверхъестественное"}}));
    const std::vector<QRect> before = InkBlocks(normal, MM(6, kPreviewWidth) / 2);
    const std::vector<QRect> after = InkBlocks(shrunk, MM(6, kPreviewWidth) / 2);
    ASSERT_EQ(after.size(), 4u);
    ASSERT_EQ(before.size(), 4u);
    EXPECT_LT(after[0].height(), before[0].height() * 3 / 2) << "one line";
    EXPECT_LT(after[1].width(), before[1].width()) << "the subtitle shrank by the same factor";
}

TEST(DrawCover, ShortWordsWrapWithoutShrinking) {
    // Many short words wrap onto several lines at the full size; nothing else changes.
    const QImage normal = Render(Cover({}));
    const QImage wrapped = Render(Cover({{"title", "Песни у костра для всей семьи и друзей"}}));
    const std::vector<QRect> before = InkBlocks(normal, MM(6, kPreviewWidth) / 2);
    const std::vector<QRect> after = InkBlocks(wrapped, MM(6, kPreviewWidth) / 2);
    ASSERT_GT(after.size(), 4u) << "the title wraps";
    ASSERT_EQ(before.size(), 4u);
    // Compares sizes and not positions, since the extra title lines push the last block down; an
    // unchanged size shows that no shrinking took place.
    EXPECT_EQ(after.back().size(), before.back().size()) << "the last block keeps its size";
}
