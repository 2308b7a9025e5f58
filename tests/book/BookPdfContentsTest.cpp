/*
 * Checks the contents pages of a book in three stages: titles are wrapped to the column, the
 * wrapped lines get a page and a height, and finished lines are drawn with leaders and page
 * numbers. The fixture works out the column's edges from the default page profile, so expected
 * positions follow its margins. One document serves both for measuring text and for drawing.
 * Heights are in points from the top of the page, and a line's page counts from 0 within the
 * contents.
 */
#include "book/BookPdfExport.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfTestSupport.h"
#include "project/SongbookProject.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Expected widths are measured in this font, so it must match the one the contents entries are set
// in.
const QString kSans = QStringLiteral("Segoe UI");

class BookContents : public ::testing::Test {
protected:
    // FProfile has to be declared before FDoc, because members are initialized in declaration
    // order and the document takes its size from the profile.
    BookContents()
        : FProfile(DefaultPageProfile()),
          FDoc(MMToPoints(FProfile.WidthMM), MMToPoints(FProfile.HeightMM)) {}

    double EntryWidth(const QString& s) { return FDoc.TextWidth(s, kSans, 11, false, false); }
    // The first entry starts 34 points below the top margin, which leaves room for the heading.
    double Top() const { return MMToPoints(FProfile.TopMarginMM) + 34; }
    double Bottom() const { return MMToPoints(FProfile.HeightMM - FProfile.BottomMarginMM); }
    // The text width between the margins, less room for a five-digit page number and 12 points of
    // space.
    double CaptionWidth() {
        return MMToPoints(FProfile.WidthMM - FProfile.LeftMarginMM - FProfile.RightMarginMM) -
               EntryWidth("99999") - 12;
    }

    /// A title of whole words that wraps into exactly `lines` lines of the contents column.
    QString TitleOfLines(int lines) {
        // Grows the title one word at a time and returns the shortest one that wraps into the
        // wanted number of lines. A word is much narrower than the column, so each adds at most
        // one line and no count is skipped.
        QString title;
        for (int words = 1; words < 10000; ++words) {
            title += title.isEmpty() ? QStringLiteral("Word") : QStringLiteral(" Word");
            if (WrapContentsCaption(FDoc, title, CaptionWidth()).size() == lines)
                return title;
        }
        ADD_FAILURE() << "no title of " << lines << " lines";
        return title;
    }

    static TJson BookOfTitles(const QStringList& titles) {
        TJson book = NewBook();
        TJson& songs = BookSongs(book);
        // Drops whatever songs a new book starts with, so an empty title list gives a book without
        // songs.
        songs = TJson::array();
        for (const QString& title : titles) {
            TJson song = NewSong();
            SetMember(song, "title", title);
            songs.push_back(song);
        }
        return book;
    }

    TPdfPageProfile FProfile;
    TPdfDocument FDoc;
};

TEST_F(BookContents, WrapBreaksAfterTheLastSpaceThatFitsAndTrimsEachPiece) {
    // Room for a trailing space: a space that does not fit itself is no break point.
    const double limit = EntryWidth("Hello world ");
    // "Hello   world" is one space wider than the limit, so it breaks after the third space and
    // trimming removes all three. Empty text gives no pieces at all.
    const struct {
        QString Text;
        QStringList Pieces;
    } cases[] = {
        {"Hello world", {"Hello world"}},
        {"Hello world again", {"Hello world", "again"}},
        {"Hello   world", {"Hello", "world"}},
        {"Hi", {"Hi"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapContentsCaption(FDoc, c.Text, limit), c.Pieces) << c.Text.toStdString();
}

TEST_F(BookContents, WrapCutsAWordWithoutSpacesAtTheCharactersThatFit) {
    const QString word(40, QLatin1Char('W'));
    // The small surplus keeps rounding from pushing out the seventh letter. Forty letters then
    // make five pieces of 7 and one of 5.
    const double limit = EntryWidth("WWWWWWW") + 0.01;
    const QStringList pieces = WrapContentsCaption(FDoc, word, limit);
    ASSERT_EQ(pieces.size(), 6);
    EXPECT_EQ(pieces.join(QString()), word);
    EXPECT_EQ(pieces.front(), QString(7, QLatin1Char('W')));
    // A character wider than the limit still makes progress, one character a piece.
    EXPECT_EQ(WrapContentsCaption(FDoc, "WWW", 1), QStringList({"W", "W", "W"}));
}

TEST_F(BookContents, EmptyBookHasOneLineSayingSoInTheInterfaceLanguage) {
    for (const bool english : {true, false}) {
        const TLanguageScope language(english);
        // Starts with three stale lines to check that the layout replaces the list instead of
        // adding to it.
        std::vector<TContentsLine> lines(3);
        EXPECT_EQ(LayoutContents(FDoc, BookOfTitles({}), FProfile, lines), 1);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].Caption, english ? QString("There are no songs in this songbook yet.")
                                            : QString("В песеннике пока нет песен."));
        // The notice belongs to no song: its index is -1 and it is not marked as a last line, the
        // mark that brings leaders and a number when drawn.
        EXPECT_EQ(lines[0].SongIndex, -1);
        EXPECT_EQ(lines[0].Page, 0);
        EXPECT_DOUBLE_EQ(lines[0].Y, Top());
        EXPECT_FALSE(lines[0].LastLine);
    }
}

TEST_F(BookContents, LinesFollowEachOtherWithSpaceBetweenSongsAndEmptyTitlesAreUntitled) {
    const TLanguageScope language(true);
    std::vector<TContentsLine> lines;
    const QString wide = TitleOfLines(2);
    EXPECT_EQ(LayoutContents(FDoc, BookOfTitles({"  First  ", " \t ", wide}), FProfile, lines), 1);
    ASSERT_EQ(lines.size(), 4u);
    // Lines of one title are 16 points apart, and a new title adds 5 more. The third title
    // therefore starts at 42 and its second line stands at 42 + 16 = 58.
    const struct {
        int Song;
        double Y;
        bool Last;
    } expected[] = {
        {0, Top(), true},
        {1, Top() + 21, true},
        {2, Top() + 42, false},
        {2, Top() + 58, true},
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].SongIndex, expected[i].Song) << i;
        EXPECT_DOUBLE_EQ(lines[i].Y, expected[i].Y) << i;
        EXPECT_EQ(lines[i].LastLine, expected[i].Last) << i;
        EXPECT_EQ(lines[i].Page, 0) << i;
    }
    EXPECT_EQ(lines[0].Caption, "First");
    EXPECT_EQ(lines[1].Caption, "Untitled");
    // Wrapping trims the space at the break, so one space between the pieces restores the title.
    EXPECT_EQ(lines[2].Caption + " " + lines[3].Caption, wide);

    const TLanguageScope russian(false);
    LayoutContents(FDoc, BookOfTitles({""}), FProfile, lines);
    EXPECT_EQ(lines[0].Caption, QString("Без названия"));
}

TEST_F(BookContents, TitleBlockThatWouldCrossTheBottomMovesToTheNextPageWhole) {
    QStringList titles;
    std::vector<TContentsLine> lines;
    // Fill the first page with one-line titles until a three-line block no longer fits there,
    // while a single line still would.
    for (;;) {
        titles << QStringLiteral("Song %1").arg(titles.size() + 1);
        LayoutContents(FDoc, BookOfTitles(titles), FProfile, lines);
        // The next title would start 21 points below the last line, and three lines need 48
        // points.
        if (lines.back().Y + 21 + 48 > Bottom())
            break;
    }
    // Makes sure that a single line would still fit, so the move tested below can only come from
    // keeping the block whole. The loop cannot overshoot this: one title adds 21 points, less than
    // the 32 by which the two blocks differ.
    ASSERT_LE(lines.back().Y + 21 + 16, Bottom());
    ASSERT_EQ(lines.back().Page, 0);

    titles << TitleOfLines(3);
    EXPECT_EQ(LayoutContents(FDoc, BookOfTitles(titles), FProfile, lines), 2);
    // The last title takes three lines and the others one each, hence two more lines than titles.
    ASSERT_EQ(lines.size(), size_t(titles.size() + 2));
    for (int j = 0; j < 3; ++j) {
        const TContentsLine& line = lines[lines.size() - 3 + size_t(j)];
        EXPECT_EQ(line.Page, 1);
        EXPECT_DOUBLE_EQ(line.Y, Top() + 16 * j);
        EXPECT_EQ(line.LastLine, j == 2);
    }
}

TEST_F(BookContents, TitleTallerThanAPageIsSplitLineByLine) {
    // The number of 16-point lines a full page holds. A title three lines longer fits on no page,
    // so moving it whole would not help.
    const int perPage = int((Bottom() - Top()) / 16);
    std::vector<TContentsLine> lines;
    EXPECT_EQ(
        LayoutContents(FDoc, BookOfTitles({"Short", TitleOfLines(perPage + 3)}), FProfile, lines),
        2);
    ASSERT_EQ(lines.size(), size_t(perPage + 4));
    // The long title starts right below the short one rather than on a fresh page.
    EXPECT_EQ(lines[1].Page, 0);
    EXPECT_DOUBLE_EQ(lines[1].Y, Top() + 21);
    int onFirstPage = 0;
    for (const TContentsLine& line : lines) {
        EXPECT_LE(line.Y + 16, Bottom() + 1e-9);
        onFirstPage += line.Page == 0 ? 1 : 0;
    }
    // The short title, plus as many long-title lines as fit below its 21 points. The next index is
    // then the first line of the second page, which starts at the top again.
    EXPECT_EQ(onFirstPage, 1 + int((Bottom() - Top() - 21) / 16));
    EXPECT_DOUBLE_EQ(lines[size_t(onFirstPage)].Y, Top());
    EXPECT_TRUE(lines.back().LastLine);
}

TEST_F(BookContents, DrawingPutsHeadingsLeadersAndRightAlignedPageNumbers) {
    const TLanguageScope language(true);
    FDoc.NewPage(); // a page before the contents stays untouched
    FDoc.NewPage();
    FDoc.NewPage();
    // Lines made by hand keep wrapping and layout out of this test. The fields are caption, song
    // index, contents page, height and whether the title ends here.
    const std::vector<TContentsLine> lines = {
        {"Alpha", 0, 0, 100, true},
        {"Beta first", 1, 1, 100, false},
        {"Beta second", 1, 1, 116, true},
    };
    const QByteArray before = FDoc.PageContent(0);
    // The song index selects the number from {3, 127}. The contents start at document page 1 and
    // take 2 pages, so a line on contents page 1 lands on document page 2.
    DrawContents(FDoc, FProfile, lines, {3, 127}, 1, 2);

    EXPECT_EQ(FDoc.PageContent(0), before);
    const double height = MMToPoints(FProfile.HeightMM);
    const double x0 = MMToPoints(FProfile.LeftMarginMM);
    const double xr = MMToPoints(FProfile.WidthMM - FProfile.RightMarginMM);
    const QList<TDrawnText> first = DrawnTexts(FDoc, 1, height);
    const QList<TDrawnText> second = DrawnTexts(FDoc, 2, height);
    // The heading plus caption, leaders and number make 4 texts. The second page has one more, the
    // caption line without leaders or number.
    ASSERT_EQ(first.size(), 4);
    ASSERT_EQ(second.size(), 5);

    EXPECT_EQ(first[0].Text, "Contents");
    EXPECT_EQ(second[0].Text, "Contents (continued)");
    for (const TDrawnText& heading : {first[0], second[0]}) {
        EXPECT_DOUBLE_EQ(heading.Size, 18);
        EXPECT_NEAR(heading.X, x0, 1e-3);
        EXPECT_NEAR(heading.Top, MMToPoints(FProfile.TopMarginMM), 1e-3);
        EXPECT_TRUE(heading.Font.endsWith("-Bold"));
    }

    // Caption, leaders from 6 points after it to 6 points before the number, then the number.
    const auto checkEntry = [&](const QList<TDrawnText>& texts, int at, const QString& caption,
                                const QString& number) {
        EXPECT_EQ(texts[at].Text, caption);
        EXPECT_NEAR(texts[at].X, x0, 1e-3);
        const TDrawnText& leaders = texts[at + 1];
        const TDrawnText& page = texts[at + 2];
        EXPECT_EQ(page.Text, number);
        // Numbers are right-aligned: the left edge plus the width meets the right margin.
        EXPECT_NEAR(page.X + EntryWidth(number), xr, 2e-3);
        EXPECT_EQ(leaders.Text, QString(leaders.Text.size(), QLatin1Char('.')));
        EXPECT_NEAR(leaders.X, x0 + EntryWidth(caption) + 6, 1e-3);
        const double end = leaders.X + EntryWidth(leaders.Text);
        EXPECT_LE(end, page.X - 6 + 1e-3);
        // One more dot would come closer than 6 points to the number, so the leaders are as long
        // as they can be.
        EXPECT_GT(end + EntryWidth("."), page.X - 6);
        EXPECT_DOUBLE_EQ(page.Top, texts[at].Top);
    };
    checkEntry(first, 1, "Alpha", "3");
    EXPECT_EQ(second[1].Text, "Beta first"); // no leaders before the title's last line
    EXPECT_NEAR(second[1].Top, 100, 1e-3);
    checkEntry(second, 2, "Beta second", "127");
}

TEST_F(BookContents, CaptionReachingTheNumberGetsNoLeaders) {
    FDoc.NewPage();
    // Sixty wide letters run past the number's place. Drawing does not wrap the caption again, so
    // only heading, caption and number are drawn.
    const QString caption(60, QLatin1Char('W'));
    DrawContents(FDoc, FProfile, {{caption, 0, 0, 100, true}}, {12}, 0, 1);
    const QList<TDrawnText> texts = DrawnTexts(FDoc, 0, MMToPoints(FProfile.HeightMM));
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[1].Text, caption);
    EXPECT_EQ(texts[2].Text, "12");
}

} // namespace

TEST_F(BookContents, TitleCharactersBeyondTheFaceAreMeasuredWholeAndNamedWithTheSong) {
    // A character beyond the BMP is one character: never cut between its two halves.
    const QString butterfly = QStringLiteral("\U0001F600");
    // U+1F600 takes two QChar units. A limit of 1 point forces one character per piece, and each
    // piece must still hold both units.
    const QStringList pieces = WrapContentsCaption(FDoc, butterfly.repeated(3), 1);
    EXPECT_EQ(pieces, QStringList(3, butterfly));

    const TLanguageScope language(true);
    std::vector<TContentsLine> lines;
    LayoutContents(FDoc, BookOfTitles({"F♯ blues", " Bad \uE000"}), FProfile, lines);
    // The sharp sign raises no warning. The warning quotes the title as stored, with its leading
    // space, while the caption below is trimmed and keeps the original character.
    EXPECT_EQ(FDoc.MissingCharacterWarnings(),
              QStringList{QString::fromUtf8(
                  "No glyph for U+E000 in the title of the song \" Bad \uE000\": printed as □.")});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].Caption, QString::fromUtf8("Bad \uE000"));
}
