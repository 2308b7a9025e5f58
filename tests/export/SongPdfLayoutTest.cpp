/*
 * Checks how the song layout places text and chord diagrams on A5 pages by reading the drawn text
 * back out of the document. The fixture tests drive the layout step by step: StartPage opens a
 * page and sets the cursor Y, AddCell collects characters and chords into Row, and FlushRow draws
 * that row and moves Y down. Drawn text leaves its extent in TextAreas and opened pages leave
 * their first free height in PageTops. PlanRightSlots looks for diagram room in both, so it has to
 * come after the text. Expected widths come from the document's own TextWidth.
 */
#include "pdf/PdfTestSupport.h"

#include "export/SongPdfLayout.h"
#include "music/LyricText.h"
#include "pdf/PdfDocument.h"
#include "platform/AppError.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Family names as TextWidth takes them. They have to match the fonts the layout draws with, or the
// expected widths would be off. Drawn text reports another form of the name, such as SegoeUI-Bold.
const QString Sans = QStringLiteral("Segoe UI");
const QString Mono = QStringLiteral("Consolas");

/// A song layout on a fresh A5 document.
class SongPdfLayoutTest : public ::testing::Test {
protected:
    // Doc has to stay declared before Layout: members are built in declaration order, and Layout
    // is constructed from Doc.
    TPdfDocument Doc{MMToPoints(148), MMToPoints(210)};
    TSongPdfLayout Layout{Doc, DefaultPageProfile()};

    // PDF y coordinates run up from the bottom edge, while the layout counts down from the top.
    // With the page height passed along, Top can be compared directly with the layout's positions.
    QList<TDrawnText> Drawn(int page) const { return DrawnTexts(Doc, page, MMToPoints(210)); }
    double SansWidth(const QString& s, double size, bool bold = false, bool italic = false) {
        return Doc.TextWidth(s, Sans, size, bold, italic);
    }
    double MonoWidth(const QString& s, double size) {
        return Doc.TextWidth(s, Mono, size, false, false);
    }
    /// Sets the layout up as the song composition does for diagrams at the right.
    void PrepareRightColumn(int chords) {
        // 20 mm is 56.69 points, which makes the height 72.64. TextRight then moves left by the
        // diagram width plus one gap, 65.20 points, to reserve the outer column. A second call
        // would narrow the text again.
        Layout.DiagramWidth = MMToPoints(20);
        Layout.DiagramHeight = Layout.DiagramWidth * 205 / 160;
        Layout.TextRight -= Layout.DiagramWidth + Layout.Gap;
        for (int i = 0; i < chords; ++i)
            Layout.ChordTexts << QStringLiteral("C%1").arg(i);
    }
};

} // namespace

TEST(PageProfile, LimitsOfAValidProfile) {
    const TLanguageScope english(true); // the messages as the English interface shows them
    // Changes a fresh copy of the default profile, so one case cannot affect the next.
    const auto with = [](auto change) {
        TPdfPageProfile p = DefaultPageProfile();
        change(p);
        return p;
    };
    // The smallest profile still accepted. Enlarging one margin by 0.1 mm is enough to have it
    // refused, although the page size stays the same.
    const auto smallest = [](TPdfPageProfile& p) {
        p = {80, 100, 15, 15, 20, 20, true, false, {}, false};
    };
    // NaN is listed because ordered comparisons with it are false, so a check that looks just for
    // values below a limit would let it through. Infinity passes a lower limit in the same way.
    const struct {
        TPdfPageProfile Profile;
        bool Valid;
    } cases[] = {
        {DefaultPageProfile(), true},
        {with(smallest), true},
        {with([&](TPdfPageProfile& p) { smallest(p), p.LeftMarginMM = 15.1; }), false},
        {with([&](TPdfPageProfile& p) { smallest(p), p.BottomMarginMM = 20.1; }), false},
        {with([](TPdfPageProfile& p) { p.WidthMM = 79.9; }), false},
        {with([](TPdfPageProfile& p) { p.HeightMM = 99.9; }), false},
        {with([](TPdfPageProfile& p) { p.TopMarginMM = -0.1; }), false},
        {with([](TPdfPageProfile& p) { p.RightMarginMM = std::nan(""); }), false},
        {with([](TPdfPageProfile& p) { p.HeightMM = INFINITY; }), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(IsValidPageProfile(cases[i].Profile), cases[i].Valid) << "case " << i;
        // The document's 100 by 100 points match none of the profiles, yet the valid ones are
        // accepted: the constructor judges the profile, not its agreement with the document.
        TPdfDocument doc(100, 100);
        EXPECT_EQ(ErrorOf([&] { TSongPdfLayout layout(doc, cases[i].Profile); }),
                  cases[i].Valid ? QStringLiteral("<no error>")
                                 : QStringLiteral("Invalid PDF page profile"))
            << "case " << i;
    }
    // The fixture and the geometry test build on these defaults: 148 by 210 mm is the size of the
    // fixture's document, and 14 mm is the 39.68504 points taken off its height.
    const TPdfPageProfile d = DefaultPageProfile();
    EXPECT_EQ(d.WidthMM, 148);
    EXPECT_EQ(d.HeightMM, 210);
    EXPECT_EQ(d.BottomMarginMM, 14);
    EXPECT_TRUE(d.PageNumbers);
}

TEST(PageProfile, MillimetresBecomePointsUnrounded) {
    const std::pair<double, double> cases[] = {
        {3, 8.50394},   {4, 11.33858},    {1.5, 4.25197},   {8, 22.67717},
        {12, 34.01575}, {148, 419.52756}, {210, 595.27559}, {14, 39.68504},
    };
    // An inch is 25.4 mm or 72 points, so 3 mm is 3 * 72 / 25.4 = 8.50394. The tolerance is half a
    // unit of the table's last decimal; a result rounded to 8.50 would fail.
    for (const auto& [mm, pt] : cases)
        EXPECT_NEAR(MMToPoints(mm), pt, 0.000005) << mm;
    EXPECT_EQ(MMToPoints(25.4), 72.0);
}

TEST_F(SongPdfLayoutTest, StartsWithTheProfileGeometry) {
    EXPECT_EQ(Layout.FirstPage, 0);
    EXPECT_NEAR(Layout.PageWidth, 419.52756, 1e-5);
    EXPECT_NEAR(Layout.TopY, 34.01575, 1e-5);
    // Y grows downwards, so the lower limit is the page height less the bottom margin: 555.59055.
    EXPECT_NEAR(Layout.BottomY, 595.27559 - 39.68504, 1e-5);
    EXPECT_NEAR(Layout.Gap, 8.50394, 1e-5);
    EXPECT_EQ(Layout.TextLeft, Layout.LeftMargin);
    EXPECT_EQ(Layout.TextRight, Layout.PageWidth - Layout.RightMargin);
}

TEST_F(SongPdfLayoutTest, ContinuationPageRepeatsTheTitleCutToTheWidth) {
    Layout.Title = QStringLiteral("Очень длинное название песни, которое никак не помещается в "
                                  "одну строку между полями страницы");
    Layout.StartPage();
    EXPECT_TRUE(Drawn(0).isEmpty());
    // A cursor far down the first page must not carry over; the next page sets its own start from
    // TopY.
    Layout.Y = 300;
    Layout.StartPage();
    const QList<TDrawnText> texts = Drawn(1);
    ASSERT_EQ(texts.size(), 1);
    const double width = Layout.PageWidth - Layout.LeftMargin - Layout.RightMargin;
    const QString shown = texts[0].Text;
    EXPECT_TRUE(Layout.Title.startsWith(shown));
    EXPECT_LE(SansWidth(shown, 9, true), width);
    // One more character has to overflow, which proves that the cut is the longest prefix that
    // fits and not merely a short one.
    EXPECT_GT(SansWidth(Layout.Title.left(shown.size() + 1), 9, true), width);
    EXPECT_EQ(texts[0].Font, QStringLiteral("SegoeUI-Bold"));
    EXPECT_EQ(texts[0].Size, 9);
    EXPECT_NEAR(texts[0].X, Layout.LeftMargin, 0.001);
    EXPECT_NEAR(texts[0].Top, Layout.TopY, 0.001);
    // Continuation pages start 18 points lower, which leaves room for the repeated title line.
    EXPECT_EQ(Layout.PageTops, (std::vector<double>{Layout.TopY, Layout.TopY + 18}));
}

TEST_F(SongPdfLayoutTest, EmptyTitleStillMovesTheCursorOnContinuationPages) {
    Layout.StartPage();
    Layout.StartPage();
    EXPECT_TRUE(Drawn(1).isEmpty());
    EXPECT_EQ(Layout.Y, Layout.TopY + 18);
}

TEST_F(SongPdfLayoutTest, PageOverflowedByTheTitleBlockKeepsNoDiagramRoom) {
    Layout.HeaderPhase = true;
    Layout.StartPage();
    Layout.StartPage();
    // Moving the page's top down to BottomY leaves no height in which PlanRightSlots could place a
    // diagram beside the title block.
    EXPECT_EQ(Layout.PageTops[0], Layout.BottomY);
    Layout.HeaderPhase = false;
    Layout.StartPage();
    EXPECT_EQ(Layout.PageTops[1], Layout.TopY + 18);
}

TEST(SongPdfLayout, DocumentIsRefusedItsTenThousandAndFirstPage) {
    const TLanguageScope english(true); // the messages as the English interface shows them
    TPdfDocument doc(MMToPoints(148), MMToPoints(210));
    // Raw pages bring the document to one below the limit, so the layout's first page is number
    // 10000. The limit therefore counts the pages of the whole document, not those this layout
    // opened.
    for (int i = 0; i < 9999; ++i)
        doc.NewPage();
    TSongPdfLayout layout(doc, DefaultPageProfile());
    layout.StartPage();
    EXPECT_EQ(doc.PageCount(), 10000);
    EXPECT_EQ(ErrorOf([&] { layout.StartPage(); }), QStringLiteral("Too many PDF pages"));
    {
        // The same layout now answers in Russian, so the message is chosen when the error is
        // raised. A refused StartPage adds no page.
        const TLanguageScope russian(false);
        EXPECT_EQ(ErrorOf([&] { layout.StartPage(); }),
                  QStringLiteral("Слишком много страниц PDF"));
    }
    EXPECT_EQ(doc.PageCount(), 10000);
}

TEST_F(SongPdfLayoutTest, EnsureSpaceStartsAPageOnlyWhenTheBlockDoesNotFit) {
    const TLanguageScope english(true); // the messages as the English interface shows them
    Layout.StartPage();
    // A block of 20 ends 0.0009 below BottomY, which the tolerance accepts. With 20.002 the
    // overshoot is 0.0029 and a second page is opened.
    Layout.Y = Layout.BottomY - 20 + 0.0009;
    Layout.EnsureSpace(20);
    EXPECT_EQ(Doc.PageCount(), 1);
    Layout.EnsureSpace(20.002);
    EXPECT_EQ(Doc.PageCount(), 2);
    // The height limit is checked apart from the cursor. Page 2 starts at TopY + 18, so this block
    // would end 1.9 points above BottomY, yet it is refused, and without opening another page.
    EXPECT_EQ(ErrorOf([&] { Layout.EnsureSpace(Layout.BottomY - Layout.TopY - 19.9); }),
              QStringLiteral("Content block exceeds page height"));
    EXPECT_EQ(Doc.PageCount(), 2);
}

TEST_F(SongPdfLayoutTest, ParagraphWrapsAfterTheLastSpaceThatFits) {
    Layout.StartPage();
    const QString text = QStringLiteral("Слова и музыка народные, обработка автора");
    // This width ends inside the word "народные", so the first line has to go back to the space
    // before it.
    const double width = SansWidth(QStringLiteral("Слова и музыка на"), 11, false, true);
    const double y = Layout.Y;
    // The second and third flags choose italics and right alignment.
    Layout.DrawParagraph(text, 11, false, true, false, 50, 50 + width);
    QStringList lines;
    for (const TDrawnText& t : Drawn(0)) {
        lines << t.Text;
        EXPECT_EQ(t.X, 50);
        EXPECT_EQ(t.Font, QStringLiteral("SegoeUI-Italic"));
    }
    EXPECT_EQ(lines, (QStringList{"Слова и музыка", "народные,", "обработка", "автора"}));
    // A line of size 11 takes 16 points. Each wrapped line has its own text area with its own
    // right end, so a short line blocks less room for diagrams than a long one.
    EXPECT_EQ(Layout.Y, y + 4 * 16);
    ASSERT_EQ(Layout.TextAreas.size(), 4u);
    EXPECT_EQ(Layout.TextAreas[1].Top, y + 16);
    EXPECT_EQ(Layout.TextAreas[1].Bottom, y + 32);
    EXPECT_DOUBLE_EQ(Layout.TextAreas[1].Right, 50 + SansWidth(lines[1], 11, false, true));
}

TEST_F(SongPdfLayoutTest, WordWiderThanTheColumnBreaksAtTheLastCharacterThatFits) {
    Layout.StartPage();
    const double w = SansWidth(QStringLiteral("W"), 10);
    // Three letters fit into 3.5 widths, so eight split into 3, 3 and 2. The next column, 1 point
    // wide, cannot hold even one letter; one is drawn all the same, since a line that took nothing
    // would make no progress through the text.
    Layout.DrawParagraph(QStringLiteral("WWWWWWWW"), 10, false, false, false, 0, 3.5 * w);
    Layout.DrawParagraph(QStringLiteral("W"), 10, false, false, false, 0, 1);
    QStringList lines;
    for (const TDrawnText& t : Drawn(0))
        lines << t.Text;
    EXPECT_EQ(lines, (QStringList{"WWW", "WWW", "WW", "W"}));
}

TEST_F(SongPdfLayoutTest, RightAlignedLineEndsAtTheRightEdge) {
    Layout.StartPage();
    const double y = Layout.Y;
    // Empty text takes no height and records no text area; the count of one below covers both
    // calls.
    Layout.DrawParagraph(QString(), 10, false, true, true, Layout.TextLeft, Layout.TextRight);
    EXPECT_EQ(Layout.Y, y);
    // Trailing spaces are dropped before aligning. Otherwise the visible text would end short of
    // the right edge by their width.
    Layout.DrawParagraph(QStringLiteral("Москва, 2024  "), 10, false, true, true, Layout.TextLeft,
                         Layout.TextRight);
    ASSERT_EQ(Layout.TextAreas.size(), 1u);
    EXPECT_DOUBLE_EQ(Layout.TextAreas[0].Right, Layout.TextRight);
    ASSERT_EQ(Drawn(0).size(), 1);
    EXPECT_EQ(Drawn(0)[0].Text, QStringLiteral("Москва, 2024"));
    EXPECT_NEAR(Drawn(0)[0].X,
                Layout.TextRight - SansWidth(QStringLiteral("Москва, 2024"), 10, false, true),
                0.0005);
}

TEST_F(SongPdfLayoutTest, DateBlockHeightCountsTheWrappedLines) {
    EXPECT_EQ(Layout.DateBlockHeight(QString()), 0.0);
    EXPECT_EQ(Layout.DateBlockHeight(QStringLiteral("1 мая 2024")), MMToPoints(4) + 15);
    // At this width the date breaks at its last space into "1 мая" and "2024", so two lines of 15
    // points are added to the 4 mm.
    Layout.TextRight = Layout.TextLeft + SansWidth(QStringLiteral("1 мая 20"), 10, false, true);
    EXPECT_EQ(Layout.DateBlockHeight(QStringLiteral("1 мая 2024")), MMToPoints(4) + 30);
    EXPECT_EQ(Doc.PageCount(), 0); // measuring only
}

TEST_F(SongPdfLayoutTest, AdjacentChordsKeepTheirDistance) {
    Layout.StartPage();
    // The chord distance counts only where the next cell has a chord too. "Am7" pushes the second
    // cell right by its width plus 1.5 mm; the third cell has no chord and follows "b" directly,
    // although "C" plus that distance would reach further.
    Layout.AddCell(QStringLiteral("a"), QStringLiteral("Am7"));
    Layout.AddCell(QStringLiteral("b"), QStringLiteral("C"));
    Layout.AddCell(QStringLiteral("c"), QString());
    ASSERT_EQ(Layout.Row.size(), 3u);
    const double first = Layout.Row[0].X;
    EXPECT_EQ(first, Layout.TextLeft);
    EXPECT_DOUBLE_EQ(Layout.Row[1].X,
                     first + MonoWidth(QStringLiteral("Am7"), 10) + MMToPoints(1.5));
    EXPECT_DOUBLE_EQ(Layout.Row[2].X, Layout.Row[1].X + MonoWidth(QStringLiteral("b"), 11));
}

TEST_F(SongPdfLayoutTest, RowWrapsOnlyWhenACharacterCrossesTheEdgeByMoreThanTheTolerance) {
    const double w = MonoWidth(QStringLiteral("x"), 11);
    const struct {
        double Overshoot;
        size_t RowAfterFour;
    } cases[] = {{0.0009, 4}, {0.0011, 1}};
    for (const auto& c : cases) {
        TPdfDocument doc(MMToPoints(148), MMToPoints(210));
        TSongPdfLayout layout(doc, DefaultPageProfile());
        layout.StartPage();
        layout.CurrentLineBlank = false;
        // Four characters cross the edge by the overshoot. At 0.0009 they stay together; at 0.0011
        // the first three are flushed and the fourth starts a new row, leaving one cell. The
        // tolerance keeps rounding in summed widths from forcing a wrap.
        layout.TextRight = layout.TextLeft + 4 * w - c.Overshoot;
        for (int i = 0; i < 4; ++i)
            layout.AddCell(QStringLiteral("x"), QString());
        EXPECT_EQ(layout.Row.size(), c.RowAfterFour) << c.Overshoot;
    }
}

TEST_F(SongPdfLayoutTest, ChordWiderThanTheColumnIsRefusedInTheUserLanguage) {
    Layout.StartPage();
    Layout.TextRight = Layout.TextLeft + MonoWidth(QStringLiteral("Cmaj7"), 10);
    for (const bool english : {false, true}) {
        TLanguageScope language(english);
        EXPECT_EQ(
            ErrorOf([&] { Layout.AddCell(QStringLiteral("a"), QStringLiteral("Cmaj7add9")); }),
            english ? QStringLiteral("The chord name is too long for the line.")
                    : QStringLiteral("Название аккорда слишком длинное для строки."));
    }
    // The chord is refused before its cell is added, so a failed call leaves the row as it was.
    EXPECT_TRUE(Layout.Row.empty());
}

TEST_F(SongPdfLayoutTest, RowsHaveTheirHeightsAndChordsComeFirst) {
    // A row with chords is 10 points of chords plus 16 of lyrics. A blank line takes 12, whether
    // it holds spaces or nothing.
    const struct {
        const char* Line;
        bool HasChords;
        const char* Chord;
        double Height;
    } cases[] = {
        {"ab", true, "Am", 26},
        {"ab", false, "", 16},
        {"  ", false, "", 12},
        {"", false, "", 12},
    };
    for (const auto& c : cases) {
        TPdfDocument doc(MMToPoints(148), MMToPoints(210));
        TSongPdfLayout layout(doc, DefaultPageProfile());
        layout.StartPage();
        const QString line = QString::fromUtf8(c.Line);
        // Both flags describe the whole line, and the row height depends on them, so they are set
        // before the cells are added and flushed.
        layout.CurrentLineBlank = line.trimmed().isEmpty();
        layout.LineHasChords = c.HasChords;
        for (const QChar ch : line)
            layout.AddCell(QString(ch),
                           layout.Row.empty() ? QString::fromUtf8(c.Chord) : QString());
        const double y = layout.Y;
        layout.FlushRow();
        EXPECT_EQ(layout.Y, y + c.Height) << c.Line << c.HasChords;
        EXPECT_EQ(layout.X, layout.TextLeft);
        EXPECT_TRUE(layout.Row.empty());
        const QList<TDrawnText> texts = DrawnTexts(doc, 0, MMToPoints(210));
        if (c.HasChords) {
            ASSERT_EQ(texts.size(), 3);
            EXPECT_EQ(texts[0].Text, QStringLiteral("Am"));
            EXPECT_EQ(texts[0].Size, 10);
            EXPECT_NEAR(texts[0].Top, y, 0.001);
            EXPECT_EQ(texts[1].Text, QStringLiteral("a"));
            EXPECT_NEAR(texts[1].Top, y + 10, 0.001);
            ASSERT_EQ(layout.TextAreas.size(), 1u);
            // The lyrics (11 pt) reach further than the chord (10 pt).
            EXPECT_NEAR(layout.TextAreas[0].Right,
                        layout.TextLeft +
                            doc.TextWidth(QStringLiteral("ab"), Mono, 11, false, false),
                        1e-9);
        }
        // Flushing a row without cells moves the cursor but records no text area, so an empty line
        // keeps no diagram away.
        if (QString::fromUtf8(c.Line).isEmpty()) {
            EXPECT_TRUE(layout.TextAreas.empty());
        }
    }
}

TEST_F(SongPdfLayoutTest, RightSlotsFillTheOuterColumnThenTheInnerThenNewPages) {
    PrepareRightColumn(40);
    Layout.StartPage();
    // Slots start at PageTops and not at the cursor, so this value does not appear in the expected
    // positions.
    Layout.Y = 200;
    Layout.PlanRightSlots();
    ASSERT_EQ(Layout.Slots.size(), 40u);
    const double step = Layout.DiagramHeight + Layout.Gap;
    // The last diagram needs no gap after it, hence the separate + 1. Here (555.59 - 34.02 -
    // 72.64) / 81.14 = 5.53 is cut to 5, which gives 6 in a column.
    const int perColumn = int((Layout.BottomY - Layout.TopY - Layout.DiagramHeight) / step) + 1;
    const double x1 = Layout.PageWidth - Layout.RightMargin - Layout.DiagramWidth;
    const double x2 = x1 - Layout.DiagramWidth - Layout.Gap;
    for (int k = 0; k < 40; ++k) {
        const TDiagramSlot& s = Layout.Slots[size_t(k)];
        // Page 0 takes 12 slots, 0 to 5 in the outer column and 6 to 11 in the inner one. Added
        // pages use the outer column alone: slot 13 is on page 1 + 1 / 6 = 1, in row 1. Starting
        // 18 points lower still leaves room for six.
        const int page = k < 2 * perColumn ? 0 : 1 + (k - 2 * perColumn) / perColumn;
        const int row = k < 2 * perColumn ? k % perColumn : (k - 2 * perColumn) % perColumn;
        EXPECT_EQ(s.Page, page) << k;
        EXPECT_EQ(s.X, page == 0 && k >= perColumn ? x2 : x1) << k;
        EXPECT_NEAR(s.Y, Layout.PageTops[size_t(page)] + row * step, 1e-9) << k;
    }
    EXPECT_EQ(Layout.PageTops[1], Layout.TopY + 18);
}

TEST_F(SongPdfLayoutTest, InnerColumnSlotsClearEveryTextAreaByTheGap) {
    PrepareRightColumn(100);
    Layout.StartPage();
    const double x1 = Layout.PageWidth - Layout.RightMargin - Layout.DiagramWidth;
    const double x2 = x1 - Layout.DiagramWidth - Layout.Gap;
    // One row reaching into the inner column, one that stops exactly a gap before it.
    Layout.TextAreas.push_back({0, 100, 126, x2 - Layout.Gap + 0.01});
    Layout.TextAreas.push_back({0, 300, 316, x2 - Layout.Gap});
    Layout.PlanRightSlots();
    std::vector<double> inner;
    // The exact comparison needs x2 to be computed to the very same double as the stored slot
    // position.
    for (const TDiagramSlot& s : Layout.Slots)
        if (s.Page == 0 && s.X == x2)
            inner.push_back(s.Y);
    ASSERT_FALSE(inner.empty());
    // A diagram at the page top would span 34.02 to 106.65 and run into the row that starts at
    // 100. The next free height is that row's bottom plus a gap, 134.50.
    EXPECT_NEAR(inner[0], 126 + Layout.Gap, 1e-9);
    for (const double y : inner)
        EXPECT_FALSE(y < 126 + Layout.Gap && y + Layout.DiagramHeight + Layout.Gap > 100) << y;
}

TEST_F(SongPdfLayoutTest, DiagramTallerThanAnEmptyPageIsRefusedInsteadOfAddingPagesForever) {
    const TLanguageScope english(true); // the messages as the English interface shows them
    PrepareRightColumn(1);
    // Nothing this tall fits between TopY and BottomY. The planner opens one page, finds that a
    // fresh page does not help either, and throws; hence the count of two.
    Layout.DiagramHeight = Layout.BottomY;
    Layout.StartPage();
    EXPECT_EQ(ErrorOf([&] { Layout.PlanRightSlots(); }),
              QStringLiteral("Content block exceeds page height"));
    EXPECT_EQ(Doc.PageCount(), 2);
}

TEST(SongTextTabs, TabsStopAtEveryEighthColumnOfWhatIsShown) {
    // A tab fills up to the next multiple of eight and gives at least one space: after 7 columns
    // it becomes 1 space, after 8 columns 8.
    const struct {
        const char16_t* Text;
        const char16_t* Expanded;
    } cases[] = {
        {u"", u""},
        {u"no tabs", u"no tabs"},
        {u"\t", u"        "},
        {u"a\tb", u"a       b"},
        {u"1234567\tx", u"1234567 x"},
        {u"12345678\tx", u"12345678        x"},
        {u"a\t\tb", u"a               b"},
        // Combining marks and invisible characters take no column; a surrogate pair takes one.
        {u"е\u0301\tx", u"е\u0301       x"},
        {u"a\u00AD\u200Bb\tx", u"a\u00AD\u200Bb      x"},
        {u"\U0001F600\tx", u"\U0001F600       x"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.Text);
        // Without chord marks the plain and the lyric version have to agree.
        EXPECT_EQ(ExpandTabs(text), QString::fromUtf16(c.Expanded)) << text.toStdString();
        EXPECT_EQ(ExpandLyricTabs(text), QString::fromUtf16(c.Expanded)) << text.toStdString();
    }
    // In a lyric line chord marks take no columns; the escape "\[" takes one.
    EXPECT_EQ(ExpandLyricTabs(QStringLiteral("[Am]a\t[G]b")), QStringLiteral("[Am]a       [G]b"));
    EXPECT_EQ(ExpandLyricTabs(QStringLiteral("\\[a\tb")), QStringLiteral("\\[a      b"));
    // A bracket that is not closed is plain text and takes a column: "[a" is two columns wide, so
    // six spaces follow.
    EXPECT_EQ(ExpandLyricTabs(QStringLiteral("[a\tb")), QStringLiteral("[a      b"));
}
