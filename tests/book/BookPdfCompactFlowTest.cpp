#include "book/BookPdfCompactFlow.h"
#include "book/BookPdfExport.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfTestSupport.h"
#include "project/SongbookProject.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr double kPageHeight = 210 * 72 / 25.4;
constexpr double kTitleSize = 18;
constexpr double kLyricSize = 11;
// A 20 mm diagram: its box is 205/160 of its width tall, its caption 23/160 of it large.
constexpr double kDiagramWidth = 20 * 72 / 25.4;
constexpr double kDiagramHeight = kDiagramWidth * 205 / 160;
constexpr double kCaptionSize = kDiagramWidth * 23 / 160;

/// A song titled Title with `lines` lyric lines of 16 points each (no chords), the first
/// `chordLines` of them with four chords each out of twelve, so that their diagrams overflow a
/// side column beside few rows.
TJson FlowSong(const QString& title, int lines, int chordLines = 0,
               const char* placement = "hidden") {
    static const char* const chords[] = {"Am", "Dm", "E7", "C",  "G",  "F",
                                         "Em", "A7", "D",  "Hm", "H7", "Gm"};
    TJson song = NewSong();
    SetMember(song, "title", title);
    song["diagramPlacement"] = placement;
    std::string lyrics;
    for (int i = 0; i < lines; ++i) {
        if (i < chordLines) {
            for (int k = 0; k < 4; ++k)
                lyrics += std::string("[") + chords[(4 * i + k) % 12] + "]la ";
        } else {
            lyrics += "line " + std::to_string(i + 1);
        }
        lyrics += "\r\n";
    }
    song["lyrics"] = lyrics;
    return song;
}

/// Lays the songs out after one page standing for the cover; returns their heading pages.
std::vector<int> FlowOf(TPdfDocument& doc, const TJson& songs) {
    doc.NewPage();
    return AddCompactSongPages(doc, songs, DefaultPageProfile());
}

bool IsCaption(const TDrawnText& t) {
    return std::abs(t.Size - kCaptionSize) < 0.01;
}

// Songs of 16-point rows below a 42.8-point heading share pages of 521.6 points, 22.7 apart.
TEST(CompactFlow, SongsFollowOneAnotherAsTheyFit) {
    TLanguageScope english(true);
    const struct {
        const char* Name;
        std::vector<int> Lines;
        std::vector<int> HeadingPages;
        int Pages;
    } cases[] = {
        {"short songs share a page", {3, 3, 3}, {2, 2, 2}, 2},
        {"a song that fits a page moves on instead of splitting", {15, 20}, {2, 3}, 3},
        {"a long song starts below the previous one", {3, 60}, {2, 2}, 4},
        {"a long song without room for four rows starts a new page", {25, 60}, {2, 3}, 4},
        {"the first song starts a new page", {1}, {2}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TJson songs = TJson::array();
        for (size_t i = 0; i < c.Lines.size(); ++i)
            songs.push_back(FlowSong(QStringLiteral("Song %1").arg(i + 1), c.Lines[i]));
        TPdfDocument doc(MMToPoints(148), kPageHeight);
        EXPECT_EQ(FlowOf(doc, songs), c.HeadingPages);
        EXPECT_EQ(doc.PageCount(), c.Pages);
        // Every title stands once, on the page its heading page names (measuring a song
        // before it is laid out draws nothing).
        for (size_t i = 0; i < c.Lines.size(); ++i) {
            const QString title = QStringLiteral("Song %1").arg(i + 1);
            int found = 0;
            for (const TDrawnText& t : DrawnTexts(doc, c.HeadingPages[i] - 1, kPageHeight))
                found += t.Text == title && t.Size == kTitleSize;
            EXPECT_EQ(found, 1) << title.toStdString();
        }
    }
}

TEST(CompactFlow, ContinuationPagesNameTheSongThatContinues) {
    TLanguageScope english(true);
    TPdfDocument doc(MMToPoints(148), kPageHeight);
    const TJson songs = TJson::array({FlowSong("First", 3), FlowSong("Second", 60)});
    ASSERT_EQ(FlowOf(doc, songs), (std::vector<int>{2, 2}));
    ASSERT_EQ(doc.PageCount(), 4);
    const QList<TDrawnText> page = DrawnTexts(doc, 2, kPageHeight);
    ASSERT_FALSE(page.isEmpty());
    EXPECT_EQ(page.front().Text, QStringLiteral("Second")); // the running title
    EXPECT_EQ(page.front().Size, 9);
    // Every page carries its number once.
    for (int p = 1; p < doc.PageCount(); ++p) {
        int numbers = 0;
        for (const TDrawnText& t : DrawnTexts(doc, p, kPageHeight))
            numbers += t.Size == 9 && t.Text == QString::number(p + 1);
        EXPECT_EQ(numbers, 1) << p;
    }
}

// Diagrams stand beside the song's own rows or in rows below its last line, never on a page of
// their own, and the next song begins below the last of them.
TEST(CompactFlow, DiagramsStayWithTheirSong) {
    TLanguageScope english(true);
    const double left = MMToPoints(12);
    const double right = MMToPoints(148 - 12);
    const double gap = MMToPoints(3);
    const struct {
        const char* Placement;
        int Lines;
        int ChordLines;
        int BesideAtLeast; // diagrams beside the rows
    } cases[] = {
        {"right", 3, 3, 1},
        {"left", 3, 3, 1},
        {"bottom", 3, 3, 0},
        {"right", 20, 3, 5},
        {"left", 20, 3, 4},
        {"bottom", 20, 3, 0},
        {"bottom", 27, 1, 0}, // the last row moves with
                              // the diagrams to the next
                              // page
        {"right", 40, 3, 8},  // a long song
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Placement) + " " + std::to_string(c.Lines));
        TPdfDocument doc(MMToPoints(148), kPageHeight);
        const TJson songs = TJson::array(
            {FlowSong("Song", c.Lines, c.ChordLines, c.Placement), FlowSong("Next", 2)});
        ASSERT_EQ(FlowOf(doc, songs).size(), 2u);
        int captions = 0;
        int beside = 0;
        for (int p = 1; p < doc.PageCount(); ++p) {
            const QList<TDrawnText> texts = DrawnTexts(doc, p, kPageHeight);
            // The song's lyrics are drawn before its diagrams, the next song after them.
            double lastRow = -1;
            double nextTitle = -1;
            for (const TDrawnText& t : texts) {
                if (t.Text == QStringLiteral("Next") && t.Size == kTitleSize)
                    nextTitle = t.Top;
                else if (t.Size == kLyricSize && nextTitle < 0)
                    lastRow = std::max(lastRow, t.Top);
            }
            double lowestDiagram = -1;
            for (const TDrawnText& t : texts) {
                if (!IsCaption(t))
                    continue;
                ++captions;
                const double boxTop = t.Top - 8 * kDiagramWidth / 160;
                lowestDiagram = std::max(lowestDiagram, boxTop + kDiagramHeight);
                if (boxTop < lastRow) {
                    ++beside;
                    // Lyric text stands 10 points below the top of a 26-point row with chords.
                    EXPECT_LE(boxTop + kDiagramHeight, lastRow - 10 + 26 + 1e-3);
                    if (c.Placement[0] == 'r') {
                        EXPECT_GT(t.X, right - 2 * kDiagramWidth - gap) << "in the right column";
                    } else {
                        EXPECT_LT(t.X, left + kDiagramWidth) << "in the left column";
                    }
                } else {
                    EXPECT_GT(boxTop, lastRow) << "below the last line";
                }
            }
            if (lowestDiagram >= 0) {
                EXPECT_GE(lastRow, 0) << "page " << p + 1 << " holds only diagrams";
            }
            if (nextTitle >= 0) {
                EXPECT_GT(nextTitle, lowestDiagram) << "the next song begins below the diagrams";
            }
        }
        EXPECT_EQ(captions, std::min(12, 4 * c.ChordLines));
        EXPECT_GE(beside, c.BesideAtLeast);
        if (c.Placement[0] == 'b') {
            EXPECT_EQ(beside, 0);
        }
    }
}

class CompactBookExport : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }

    QByteArray Exported(const TJson& book, const TBookExportOptions& options = {}) {
        const QString target = FDir.filePath("book.pdf");
        ExportBookPDF(&book, target, DefaultPageProfile(), options);
        return ReadFileBytes(target);
    }

    /// The pages of the last export as a reader extracts them.
    QStringList PageTexts() {
        const TProcessResult r =
            RunProcess("pdftotext", {"-layout", FDir.filePath("book.pdf"), "-"});
        EXPECT_EQ(r.ExitCode, 0);
        return QString::fromUtf8(r.Out).split(QLatin1Char('\f'));
    }

    static TJson Book(bool duplex) {
        TJson book = NewBook();
        BookCover(book)["duplexPrint"] = duplex;
        TJson& songs = BookSongs(book);
        songs = TJson::array();
        const int lines[] = {3, 12, 20, 40, 4, 4, 25, 2};
        for (int i = 0; i < 8; ++i)
            songs.push_back(FlowSong(QStringLiteral("Song %1").arg(i + 1), lines[i], 2,
                                     i % 3 == 0   ? "right"
                                     : i % 3 == 1 ? "left"
                                                  : "bottom"));
        return book;
    }

    QTemporaryDir FDir;
    TLanguageScope FLanguage{true};
};

TEST_F(CompactBookExport, ContentsNameTheHeadingPagesAndDuplexStartsOnAnOddPage) {
    for (const bool duplex : {false, true}) {
        SCOPED_TRACE(duplex);
        const TJson book = Book(duplex);
        Exported(book);
        const qsizetype plainPages = PageTexts().size();
        const QByteArray compact = Exported(book, {.Compact = true});
        EXPECT_EQ(RunProcess("qpdf", {"--check", FDir.filePath("book.pdf")}).ExitCode, 0);
        const QStringList pages = PageTexts();
        const int firstSongPage = duplex ? 5 : 3; // cover, (blank), contents, (blank)
        EXPECT_TRUE(pages.value(firstSongPage - 1).trimmed().startsWith("Song 1"));
        int previous = 0;
        for (int i = 1; i <= 8; ++i) {
            const QString title = QStringLiteral("Song %1").arg(i);
            const QRegularExpression entry(title + " +\\.+ +(\\d+)\\n");
            const QRegularExpressionMatch m = entry.match(pages.value(duplex ? 2 : 1));
            ASSERT_TRUE(m.hasMatch()) << title.toStdString();
            const int page = m.captured(1).toInt();
            // The first page that shows the title: later ones show it as the running title.
            int shown = 0;
            for (int p = 0; p < pages.size() && shown == 0; ++p)
                if (pages[p].contains(QRegularExpression("(^|\\n) *" + title + "\\n")))
                    shown = p + 1;
            EXPECT_EQ(page, shown) << title.toStdString();
            EXPECT_GE(page, previous);
            previous = page;
        }
        // Fewer pages than the plain flow, and the same bytes every time.
        EXPECT_LT(pages.size(), plainPages);
        EXPECT_EQ(Exported(book, {.Compact = true}), compact);
    }
}

TEST_F(CompactBookExport, OnlyATrueOptionChangesTheFlow) {
    TJson book = Book(false);
    const QByteArray plain = Exported(book);
    for (const char* stored : {"false", "\"yes\"", "1", "null"}) {
        BookCover(book)["compactLayout"] = TJson::parse(stored);
        EXPECT_EQ(Exported(book), plain) << stored;
    }
    SetCoverCompactLayout(BookCover(book), true);
    const QByteArray compact = Exported(book);
    EXPECT_NE(compact, plain);
    EXPECT_EQ(Exported(book, {.Compact = true}), compact) << "the option and the cover agree";
}

} // namespace
