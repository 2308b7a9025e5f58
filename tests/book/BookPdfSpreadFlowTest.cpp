/*
 * Tests the layout that opens songs of several pages on a left-hand page, first on a bare document
 * and then on whole exported books. The flow tests build songs from line counts, lay them out
 * behind empty front pages and read titles, rows and captions back from the drawn text, so the
 * returned page spans are checked against what is really on the pages. The export tests write one
 * PDF into a temporary folder and read it back with pdftotext and qpdf. Song spans and expected
 * pages count from 1, while reading a page of the document counts from 0.
 */
#include "book/BookPdfSpreadFlow.h"
#include "book/BookPdfExport.h"
#include "export/SongPdfSpreadFlow.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfTestSupport.h"
#include "project/SongbookProject.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// 210 mm in points, about 595.28. The documents are created with this height and DrawnTexts is
// given the same one, so the two must stay equal.
constexpr double kPageHeight = 210 * 72 / 25.4;
// The title and lyric sizes at scale 1. A title drawn at 17.28 points therefore means a scale of
// 17.28 / 18 = 0.96.
constexpr double kTitleSize = 18;
constexpr double kLyricSize = 11;
// A 20 mm diagram's caption is 23/160 of its width large.
constexpr double kCaptionSize = 20 * 72 / 25.4 * 23 / 160;

/// A song titled Title with `lines` lyric lines of 16 points each; the first `chordLines` carry
/// four chords each, whose diagrams stand where Placement puts them. On the A5 page a heading
/// and 29 such lines fit one page, 30 do not. With `stanza`, a blank line follows every so many.
TJson SpreadSong(const QString& title, int lines, int chordLines = 0,
                 const char* placement = "hidden", int stanza = 0) {
    static const char* const chords[] = {"Am", "Dm", "E7", "C", "G", "F", "Em", "A7"};
    TJson song = NewSong();
    SetMember(song, "title", title);
    song["diagramPlacement"] = placement;
    std::string lyrics;
    for (int i = 0; i < lines; ++i) {
        if (i < chordLines)
            for (int k = 0; k < 4; ++k)
                lyrics += std::string("[") + chords[(4 * i + k) % 8] + "]la ";
        else
            lyrics += "line " + std::to_string(i + 1);
        lyrics += "\n";
        if (stanza > 0 && (i + 1) % stanza == 0)
            lyrics += "\n";
    }
    song["lyrics"] = lyrics;
    return song;
}

/// Where a song lies and at which scale its title was drawn.
struct TPlaced {
    // First and Last count from 1 and are inclusive, so a song on a single page has them equal.
    int First = 0;
    int Last = 0;
    // Stays 0 when no title was found on the first page, which no expected scale matches.
    double Scale = 0;
};

/// Lays the songs out after the given number of pages standing for the front matter.
std::vector<TPlaced> SpreadFlowOf(TPdfDocument& doc, const TJson& songs, int frontPages,
                                  bool compact, bool doubleSided) {
    // The number of empty pages decides whether the songs start on an odd or an even page: after 3
    // of them the next is page 4, a left-hand one.
    for (int p = 0; p < frontPages; ++p)
        doc.NewPage();
    const TSongPageSpans spans =
        AddSpreadSongPages(doc, songs, DefaultPageProfile(), compact, doubleSided);
    std::vector<TPlaced> placed;
    for (size_t k = 0; k < spans.First.size(); ++k) {
        TPlaced p{spans.First[k], spans.Last[k], 0};
        const QString title = ReadStr(songs[k], "title");
        // Spans count from 1 and DrawnTexts from 0, hence the - 1. The size limit skips smaller
        // text that equals the title, but a title scaled to about 0.53 or less would be skipped
        // too.
        for (const TDrawnText& t : DrawnTexts(doc, p.First - 1, kPageHeight))
            if (t.Text == title && t.Size > 9.5)
                p.Scale = t.Size / kTitleSize;
        placed.push_back(p);
    }
    return placed;
}

/// The lyric rows of a page of a song set at Scale, top to bottom.
QStringList LyricRows(const TPdfDocument& doc, int page, double scale) {
    // The sorted maps restore reading order whatever the drawing order was. Pieces form one row
    // only if their tops are exactly equal.
    std::map<double, std::map<double, QString>> rows; // by top, then by x
    // The size tells lyrics from other text, so the caller must pass the song's own scale: at 0.98
    // only text of 10.78 points counts.
    for (const TDrawnText& t : DrawnTexts(doc, page, kPageHeight))
        if (std::abs(t.Size - kLyricSize * scale) < 1e-6)
            rows[t.Top][t.X] += t.Text;
    QStringList texts;
    for (const auto& [top, cells] : rows) {
        QString row;
        for (const auto& [x, text] : cells)
            row += text;
        texts << row;
    }
    return texts;
}

/// Whether a page holds nothing at all, not even its number.
bool BlankPage(const TPdfDocument& doc, int page) {
    return DrawnTexts(doc, page, kPageHeight).isEmpty();
}

// In the double-sided cases a song that needs several pages starts on an even page. Lines {10, 10,
// 40} after 4 front pages show the gap: the short songs take pages 5 and 6, page 7 is a right-hand
// page and stays blank, and the long song runs over 8 and 9. With {70, 10, 100} after 3 pages no
// gap is needed, because the one-page song fills page 7.
TEST(SpreadFlow, SongsGetTheirScaleAndFirstPage) {
    TLanguageScope english(true);
    const struct {
        const char* Name;
        std::vector<int> Lines;
        int FrontPages; // the cover and contents before the songs
        bool Compact;
        bool DoubleSided;
        std::vector<TPlaced> Expected;
        std::vector<int> BlankPages; // 1-based
        int Stanza;                  // lines between blank lines, 0 for none
    } cases[] = {
        {"a song 5 % too long is set smaller on one page",
         {31},
         2,
         false,
         true,
         {{3, 3, 0.96}},
         {},
         0},
        {"a song 20 % too long keeps full size over two pages",
         {37},
         3,
         false,
         true,
         {{4, 5, 1}},
         {},
         0},
        {"a song a little longer than two pages is set smaller on two",
         {62},
         3,
         false,
         true,
         {{4, 5, 0.98}},
         {},
         0},
        {"a two-page song moves from an odd to the next even page",
         {10, 10, 40},
         4,
         false,
         true,
         {{5, 5, 1}, {6, 6, 1}, {8, 9, 1}},
         {7},
         0},
        {"three- and four-page songs start on a left-hand page",
         {70, 10, 100},
         3,
         false,
         true,
         {{4, 6, 1}, {7, 7, 1}, {8, 11, 1}},
         {},
         0},
        {"the first song that needs two pages gets a blank page before it",
         {40},
         4,
         false,
         true,
         {{6, 7, 1}},
         {5},
         0},
        {"a one-sided book starts a two-page song on the next page",
         {10, 40},
         2,
         false,
         false,
         {{3, 3, 1}, {4, 5, 1}},
         {},
         0},
        {"a song's last page takes rows from the page before to hold four",
         {93},
         3,
         false,
         true,
         {{4, 7, 1}},
         {},
         0},
        {"a song's last page takes a whole paragraph from the page before",
         {79},
         3,
         false,
         true,
         {{4, 7, 1}},
         {},
         4},
        {"saving paper, a song that fits the rest of a page follows there",
         {5, 5, 25, 40},
         3,
         true,
         true,
         {{4, 4, 1}, {4, 4, 1}, {5, 5, 1}, {6, 7, 1}},
         {},
         0},
        {"saving paper, a two-page song begins below another on a left-hand page",
         {5, 40},
         3,
         true,
         true,
         {{4, 4, 1}, {4, 5, 1}},
         {},
         0},
        {"saving paper, a song that would not end on that spread moves to the next one",
         {5, 55},
         3,
         true,
         true,
         {{4, 4, 1}, {6, 7, 1}},
         {5},
         0},
        {"saving paper never splits a song that fits one page",
         {20, 20},
         2,
         true,
         false,
         {{3, 3, 1}, {4, 4, 1}},
         {},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TJson songs = TJson::array();
        for (size_t i = 0; i < c.Lines.size(); ++i)
            songs.push_back(SpreadSong(QStringLiteral("Song %1").arg(i + 1), c.Lines[i], 0,
                                       "hidden", c.Stanza));
        TPdfDocument doc(MMToPoints(148), kPageHeight);
        const std::vector<TPlaced> placed =
            SpreadFlowOf(doc, songs, c.FrontPages, c.Compact, c.DoubleSided);
        // Fatal, because the loop below indexes Expected with the positions of placed.
        ASSERT_EQ(placed.size(), c.Expected.size());
        for (size_t k = 0; k < placed.size(); ++k) {
            SCOPED_TRACE(k + 1);
            EXPECT_EQ(placed[k].First, c.Expected[k].First);
            EXPECT_EQ(placed[k].Last, c.Expected[k].Last);
            EXPECT_NEAR(placed[k].Scale, c.Expected[k].Scale, 1e-9);
            if (placed[k].Last == placed[k].First)
                continue;
            // A song turned over holds at least four rows on its last page, from the start of
            // a paragraph when it has paragraphs.
            const QStringList rows = LyricRows(doc, placed[k].Last - 1, placed[k].Scale);
            EXPECT_GE(rows.size(), 4) << "on its last page";
            if (c.Stanza > 0 && !rows.isEmpty()) {
                // mid(5) drops "line " and leaves the row's number. In the case of 79 lines the
                // last paragraph is 77 to 79, only three rows, so the paragraph from 73 has to
                // come along, and 73 % 4 is 1. Writing 1 % c.Stanza keeps the check right for a
                // stanza of 1, where both sides are 0.
                EXPECT_EQ(rows.front().mid(5).toInt() % c.Stanza, 1 % c.Stanza)
                    << rows.front().toStdString();
            }
        }
        // The document must end with the last song, with no page added after it.
        EXPECT_EQ(doc.PageCount(), placed.back().Last);
        // Starts behind the front pages, which are empty by construction. A page must be blank
        // exactly when it is listed, so a missing gap fails just as an extra one does.
        for (int p = c.FrontPages; p < doc.PageCount(); ++p)
            EXPECT_EQ(BlankPage(doc, p),
                      std::count(c.BlankPages.begin(), c.BlankPages.end(), p + 1) > 0)
                << "page " << p + 1;
    }
}

// A scaled song fills the real page's margins: its rows shrink with it, and nothing of it
// reaches below the bottom margin or right of the right margin.
TEST(SpreadFlow, AScaledSongKeepsTheMargins) {
    TLanguageScope english(true);
    TPdfDocument doc(MMToPoints(148), kPageHeight);
    // One front page and a one-sided flow put this song on page 2, which the loop below reads as
    // index 1.
    const TJson songs = TJson::array({SpreadSong("Song", 27, 6, "right")});
    const std::vector<TPlaced> placed = SpreadFlowOf(doc, songs, 1, false, false);
    ASSERT_EQ(placed.size(), 1u);
    ASSERT_EQ(placed[0].First, placed[0].Last) << "one page";
    // The song has to be really reduced, or the margin checks would say nothing about scaling.
    ASSERT_LT(placed[0].Scale, 1);
    ASSERT_GE(placed[0].Scale, kSpreadMinScale);
    int lyrics = 0;
    for (const TDrawnText& t : DrawnTexts(doc, 1, kPageHeight)) {
        if (t.Size == 9)
            continue; // the page number keeps its size and place
        EXPECT_GE(t.X, MMToPoints(12) - 1e-3) << t.Text.toStdString();
        EXPECT_LE(t.Top + t.Size, MMToPoints(210 - 14) + 1e-3) << t.Text.toStdString();
        lyrics += std::abs(t.Size - kLyricSize * placed[0].Scale) < 1e-6;
    }
    // Counts pieces of text, not rows: the song has only 27 rows, and each is drawn in several
    // pieces. The minimum keeps the margin checks from passing on a page where hardly any lyrics
    // were found.
    EXPECT_GT(lyrics, 100);
}

// The diagrams of a song that moves to a left-hand page go with it, never onto the blank page
// before it nor onto a page after its last row.
TEST(SpreadFlow, DiagramsMoveWithTheirSong) {
    TLanguageScope english(true);
    const struct {
        const char* Placement;
        int Lines; // 36: two pages; 70: three
    } cases[] = {{"right", 36}, {"left", 36}, {"bottom", 36},
                 {"right", 70}, {"left", 70}, {"bottom", 70}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Placement) + " " + std::to_string(c.Lines));
        TPdfDocument doc(MMToPoints(148), kPageHeight);
        // Short takes page 4 behind the three front pages. Long needs more than one page, so it
        // leaves page 5 blank, index 4 below, and starts on page 6.
        const TJson songs =
            TJson::array({SpreadSong("Short", 5), SpreadSong("Long", c.Lines, 8, c.Placement)});
        const std::vector<TPlaced> placed = SpreadFlowOf(doc, songs, 3, false, true);
        ASSERT_EQ(placed.size(), 2u);
        EXPECT_EQ(placed[1].First, 6);
        EXPECT_TRUE(BlankPage(doc, 4));
        int captions = 0;
        for (int p = placed[1].First - 1; p < placed[1].Last; ++p) {
            // -1 means that nothing of the kind was found on this page.
            double lastRow = -1;
            double lowestCaption = -1;
            for (const TDrawnText& t : DrawnTexts(doc, p, kPageHeight)) {
                // The exact comparison matches only lyrics at full size. If the song were scaled,
                // lastRow would stay -1 and a page with captions would fail below.
                if (t.Size == kLyricSize)
                    lastRow = std::max(lastRow, t.Top);
                if (std::abs(t.Size - kCaptionSize) < 0.01) {
                    ++captions;
                    lowestCaption = std::max(lowestCaption, t.Top);
                }
            }
            if (lowestCaption >= 0) {
                EXPECT_GE(lastRow, 0) << "page " << p + 1 << " holds only diagrams";
                // The first spread is the song's first page and the one facing it.
                EXPECT_LE(p + 1, placed[1].First + 1) << "diagrams after the first spread";
            }
        }
        // The eight chord lines hold 32 chords but only eight different names, and each name gets
        // one diagram in the whole song.
        EXPECT_EQ(captions, 8);
    }
}

// In a double-sided book a turn is the step from an odd page to the next even one, so a song has
// as many turns as there are even pages after its first page. Pages 5 to 8 give two, at 6 and 8;
// pages 4 to 7 give one, at 6. One-sided, pages 4 to 6 give two and a single page gives none.
TEST(SpreadFlow, PageTurnsInsideSongs) {
    const struct {
        std::vector<int> First;
        std::vector<int> Last;
        bool DoubleSided;
        int Turns;
    } cases[] = {
        {{5, 7}, {6, 7}, true, 1}, // the song from the right-hand page 5 turns over
        {{4}, {5}, true, 0},       // a spread
        {{4}, {7}, true, 1},       // two spreads
        {{5}, {8}, true, 2},
        {{3, 4}, {3, 6}, false, 2}, // one-sided: every further page is a turn
        {{}, {}, true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PageTurnsInsideSongs(c.First, c.Last, c.DoubleSided), c.Turns);
}

class SpreadBookExport : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }

    // Each call overwrites the same book.pdf, so PageTexts and qpdf see the latest export only.
    // The returned bytes outlive the next call and can be compared with it.
    QByteArray Exported(const TJson& book, const TBookExportOptions& options = {},
                        int* turns = nullptr) {
        const QString target = FDir.filePath("book.pdf");
        ExportBookPDF(&book, target, DefaultPageProfile(), options, QString(), turns);
        return ReadFileBytes(target);
    }

    // Item i is page i + 1, because pdftotext ends each page with a form feed. The -layout option
    // keeps titles, dots and numbers on one line, which the contents pattern needs.
    QStringList PageTexts() {
        const TProcessResult r =
            RunProcess("pdftotext", {"-layout", FDir.filePath("book.pdf"), "-"});
        EXPECT_EQ(r.ExitCode, 0);
        return QString::fromUtf8(r.Out).split(QLatin1Char('\f'));
    }

    static TJson Book() {
        TJson book = NewBook();
        BookCover(book)["duplexPrint"] = true;
        TJson& songs = BookSongs(book);
        songs = TJson::array();
        // Songs 2, 5 and 6, with 40, 37 and 70 lines, are the ones expected to start on even
        // pages. Two chord lines give each song all eight diagrams.
        const int lines[] = {10, 40, 31, 10, 37, 70, 5};
        for (int i = 0; i < 7; ++i)
            songs.push_back(SpreadSong(QStringLiteral("Song %1").arg(i + 1), lines[i], 2,
                                       i % 2 ? "right" : "bottom"));
        return book;
    }

    QTemporaryDir FDir;
    TLanguageScope FLanguage{true};
};

TEST_F(SpreadBookExport, ContentsNameTheFirstPagesAndTurnsFallBetweenSpreads) {
    const TJson book = Book();
    // -1 is no possible count, so an export that leaves the number unset fails the checks at the
    // end.
    int plainTurns = -1;
    Exported(book, {}, &plainTurns);
    int turns = -1;
    const QByteArray spreads = Exported(book, {.Spreads = true}, &turns);
    EXPECT_EQ(RunProcess("qpdf", {"--check", FDir.filePath("book.pdf")}).ExitCode, 0);
    // Has to be read before the last export of this test, while book.pdf holds the spread layout.
    const QStringList pages = PageTexts();
    for (int i = 1; i <= 7; ++i) {
        const QString title = QStringLiteral("Song %1").arg(i);
        // The contents are on page 3 of this duplex book, index 2. The pattern wants the title, a
        // row of dots and the number at the end of the line.
        const QRegularExpressionMatch m =
            QRegularExpression(title + " +\\.+ +(\\d+)\\n").match(pages.value(2));
        ASSERT_TRUE(m.hasMatch()) << title.toStdString();
        const int page = m.captured(1).toInt();
        // value() yields an empty string for a page that does not exist, so a wrong number in the
        // contents fails the check instead of stopping the program.
        EXPECT_TRUE(pages.value(page - 1).contains(QRegularExpression("(^|\\n) *" + title + "\\n")))
            << title.toStdString();
        if (i == 2 || i == 5 || i == 6) {
            EXPECT_EQ(page % 2, 0) << title.toStdString() << " starts on a left-hand page";
        }
    }
    // Only the five-page song turns, once between its spreads.
    EXPECT_GT(plainTurns, turns);
    EXPECT_EQ(turns, 1);
    EXPECT_EQ(Exported(book, {.Spreads = true}), spreads) << "the same bytes every time";
}

TEST_F(SpreadBookExport, OnlyATrueOptionChangesTheFlow) {
    TJson book = Book();
    for (const bool compact : {false, true}) {
        SCOPED_TRACE(compact);
        SetCoverCompactLayout(BookCover(book), compact);
        // The book is reused for both passes, so the reference export must be made with the member
        // absent.
        RemoveMember(BookCover(book), "spreadLayout");
        const QByteArray off = Exported(book);
        // JSON values other than true, even 1 and a string, have to give the same bytes as no
        // member at all.
        for (const char* stored : {"false", "\"yes\"", "1", "null"}) {
            BookCover(book)["spreadLayout"] = TJson::parse(stored);
            EXPECT_EQ(Exported(book), off) << stored;
        }
        SetCoverSpreadLayout(BookCover(book), true);
        const QByteArray on = Exported(book);
        // Without this difference the comparisons with off would prove nothing.
        EXPECT_NE(on, off);
        SetCoverSpreadLayout(BookCover(book), false);
        EXPECT_FALSE(BookCover(book).contains("spreadLayout")) << "written only when on";
        EXPECT_EQ(Exported(book, {.Spreads = true}), on) << "the option and the cover agree";
    }
}

} // namespace
