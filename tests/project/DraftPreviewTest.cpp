/*
 * Follows a song draft on its way to the screen: lyric lines are split into chords and text,
 * BuildDraftPreview lays title, credits, lyrics and composition line out as a list of lines with
 * spacing and indexes beside it, and FillDraftDocument turns that list into a text document with
 * one block per line. Strings and indexes are checked on the preview itself, fonts, margins and
 * line heights on the filled document. DraftChorusRules reads its result off the document, so it
 * has to come after the filling.
 */
#include "project/DraftPreview.h"

#include "support/TestSupport.h"

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// One lyric line as typed, and the chord line and text line expected from it.
struct TSplitCase {
    const char16_t* Line;
    const char16_t* Chords;
    const char16_t* Text;
};

TEST(DraftPreview, SplitsChordsIntoTheirColumns) {
    // A chord goes to the column its mark has in the finished text. In the first case the text
    // before Dm takes 12 columns, so Dm starts at column 12, ten blanks after Am. A backslash is
    // an escape just when "[" follows it directly: of the two before "[x]y" the first stays as
    // text and the second is dropped with the bracket kept, while one before "]" or a letter
    // stays. The last case counts a character of two UTF-16 units as one column.
    const TSplitCase cases[] = {
        {u"[Am]Текст песни [Dm]с аккордами", u"Am          Dm", u"Текст песни с аккордами"},
        // The second chord of the same column is pushed one blank past the first.
        {u"[C][G]x", u"C G", u"x"},
        {u"[Cmaj7]a[G]b", u"Cmaj7 G", u"ab"},
        // A chord starting exactly where the chord line ends follows it without a blank.
        {u"[Am]ab[Dm]c", u"AmDm", u"abc"},
        {u"Текст[Am]", u"     Am", u"Текст"},
        // An empty mark still makes a chord line, of blanks up to its column.
        {u"ab[]c", u"  ", u"abc"},
        {u"[]x", u"", u"x"},
        // Tabs stop at every eighth column of the text; chord marks take no columns.
        {u"[Am]a\t[G]b", u"Am      G", u"a       b"},
        {u"\\[x]\t[D]y", u"        D", u"[x]     y"},
        {u"\\[x]", u"", u"[x]"},
        {u"x\\y", u"", u"x\\y"},
        {u"[Am", u"", u"[Am"},
        {u"a\\]b", u"", u"a\\]b"},
        {u"\\\\[x]y", u"", u"\\[x]y"},
        {u"[Am]", u"Am", u""},
        // Chord text is every character up to the first "]", "[" and blanks included.
        {u"[a[b ]x", u"a[b ", u"x"},
        {u"", u"", u""},
        // Stress marks and other combining marks take no column of their own.
        {u"за\u0301[Am]мок [Dm]х", u"  Am  Dm", u"за\u0301мок х"},
        {u"\U0001D11Ea[G]b", u"  G", u"\U0001D11Eab"},
    };
    for (const TSplitCase& c : cases) {
        const QString line = QString::fromUtf16(c.Line);
        const TDraftLyricLine split = SplitDraftLyricLine(line);
        EXPECT_EQ(split.Chords, QString::fromUtf16(c.Chords)) << line.toStdString();
        EXPECT_EQ(split.Text, QString::fromUtf16(c.Text)) << line.toStdString();
    }
}

// The author fields of a draft and the header expected from them. CreditCount covers the capo line
// too, and Capo defaults to 0, no capo, so that most rows can leave it out.
struct THeaderCase {
    const char* Name;
    const char16_t* Authors;
    const char16_t* Composer;
    bool SameAuthor;
    bool English;
    std::vector<QString> Header; // lines after the title, up to and including the empty line
    int CreditCount;
    int Capo = 0;
};

TEST(DraftPreview, HeaderCreditsFollowTheAuthorFields) {
    // Names are trimmed before use, and a name of blanks counts as missing.
    const THeaderCase cases[] = {
        {"both", u" Иван ", u"Пётр", false, false, {"", "Слова: Иван", "Музыка: Пётр", ""}, 2},
        {"both english", u"Ann", u"Bob", false, true, {"", "Lyrics: Ann", "Music: Bob", ""}, 2},
        {"same author", u"Ann", u"Bob", true, true, {"", "Lyrics and music: Ann", ""}, 1},
        {"same author russian", u"Ann", u"", true, false, {"", "Слова и музыка: Ann", ""}, 1},
        // The composer is ignored with one author, and no credit leaves no empty line before.
        {"same author blank lyricist", u"  ", u"Bob", true, true, {""}, 0},
        {"composer only", u"", u"Bob", false, true, {"", "Music: Bob", ""}, 1},
        {"nobody", u"", u"", false, true, {""}, 0},
        // The capo is one more credit line, also without authors.
        {"capo", u"Ann", u"", false, true, {"", "Lyrics: Ann", "Capo: 2nd fret", ""}, 2, 2},
        {"capo alone", u"", u"", false, false, {"", "Каподастр: 5-й лад", ""}, 1, 5},
    };
    for (const THeaderCase& c : cases) {
        // The labels are worded while the preview is built, so the language has to be set before
        // BuildDraftPreview runs.
        TLanguageScope language(c.English);
        TDraftPreviewInput input;
        input.Title = "T";
        input.Authors = QString::fromUtf16(c.Authors);
        input.Composer = QString::fromUtf16(c.Composer);
        input.SameAuthor = c.SameAuthor;
        input.Capo = c.Capo;
        const TDraftPreview preview = BuildDraftPreview(input);
        QStringList expected{"T"};
        for (const QString& line : c.Header)
            expected << line;
        expected << ""; // the one lyric line of empty lyrics
        EXPECT_EQ(preview.Lines, expected) << c.Name;
        EXPECT_EQ(preview.CreditCount, c.CreditCount) << c.Name;
        if (c.CreditCount > 0) {
            EXPECT_EQ(preview.CreditStart, 2) << c.Name;
        }
    }
}

TEST(DraftPreview, LinesSpacingAndCompositionLine) {
    TDraftPreviewInput input;
    input.Title = "  Song ";
    // CRLF and LF are mixed on purpose: both end a line, and no carriage return may remain in the
    // text.
    input.Lyrics = "[Am]ab\r\n\r\n  \r\nplain\n[C]";
    input.Composition = "  Kharkiv, 2026 ";
    const TDraftPreview preview = BuildDraftPreview(input);
    const QStringList expected{"  Song ", "", "Am", "ab",           "", "  ", "plain",
                               "C",       "", "",   "Kharkiv, 2026"};
    EXPECT_EQ(preview.Lines, expected);
    // The title keeps its outer blanks, 2 + 4 + 1 = 7 characters, while the composition line is
    // trimmed.
    EXPECT_EQ(preview.TitleLength, 7);
    const std::vector<int> spacing{0, 0, 240, 0, 200, 200, 0, 240, 0, 0, 0};
    EXPECT_EQ(preview.Spacing, spacing);
    EXPECT_EQ(preview.CompositionLine, 10);
    EXPECT_EQ(preview.CreditCount, 0);
}

TEST(DraftPreview, ScrollLineFollowsTheCaretAndTheFocus) {
    TDraftPreviewInput input;
    input.Title = "T";
    input.Authors = "A";
    // Preview: T, "", Lyrics: A, "", then per lyric line; line 5 has chords.
    input.Lyrics = "0\n1\n2\n3\n4\n[Am]5\n6";
    input.Composition = "D";
    input.CaretLine = 5;
    EXPECT_EQ(BuildDraftPreview(input).ScrollLine, 9) << "the chord line of lyrics line 5";
    input.CaretLine = 6;
    EXPECT_EQ(BuildDraftPreview(input).ScrollLine, 11);
    input.HeaderFocus = true;
    EXPECT_EQ(BuildDraftPreview(input).ScrollLine, 0);
    input.HeaderFocus = false;
    input.CompositionFocus = true;
    const TDraftPreview preview = BuildDraftPreview(input);
    EXPECT_EQ(preview.ScrollLine, preview.CompositionLine);
    // A composition of blanks makes no line, so the view falls back to the caret although the
    // focus flag is still set.
    input.Composition = " ";
    EXPECT_EQ(BuildDraftPreview(input).ScrollLine, 11) << "no composition line to show";
}

TEST(DraftPreview, DocumentCarriesFontsAndExactLineHeights) {
    TDraftPreviewInput input;
    input.Title = "Title";
    input.Authors = "Ann";
    input.Composer = "Bob";
    input.Lyrics = "[Am]ab\n\nx";
    input.Composition = "Kyiv";
    const TDraftPreview preview = BuildDraftPreview(input);
    QTextDocument document;
    FillDraftDocument(document, preview, 96);
    // The loop below steps through blocks and lines together, so a different count has to stop the
    // test here.
    ASSERT_EQ(document.blockCount(), preview.Lines.size());

    QTextBlock block = document.begin();
    for (qsizetype n = 0; n < preview.Lines.size(); ++n, block = block.next()) {
        SCOPED_TRACE(n);
        EXPECT_EQ(block.text(), preview.Lines[n]);
        const QTextBlockFormat format = block.blockFormat();
        EXPECT_EQ(format.topMargin(), 0);
        EXPECT_EQ(format.bottomMargin(), 0);
        const int twips = preview.Spacing[size_t(n)];
        if (twips > 0) {
            EXPECT_EQ(format.lineHeightType(), int(QTextBlockFormat::FixedHeight));
            // An inch has 1440 twips: at 96 dpi 240 twips are 16 pixels and 200 are about 13.33,
            // so heights are not rounded to whole pixels.
            EXPECT_DOUBLE_EQ(format.lineHeight(), twips * 96 / 1440.0);
        } else {
            EXPECT_EQ(format.lineHeightType(), int(QTextBlockFormat::SingleHeight));
        }
        const bool isComposition = n == preview.CompositionLine;
        EXPECT_EQ(format.alignment() & Qt::AlignHorizontal_Mask,
                  isComposition ? Qt::AlignRight : Qt::AlignLeft);
        // An empty block has no fragment whose character format could be read.
        if (block.text().isEmpty())
            continue;
        const QTextCharFormat chars = block.begin().fragment().charFormat();
        const bool isCredit =
            n >= preview.CreditStart && n < preview.CreditStart + preview.CreditCount;
        EXPECT_EQ(chars.fontPointSize(), n == 0 ? 18 : isComposition ? 10 : 12);
        EXPECT_EQ(chars.fontWeight(), n == 0 ? QFont::Bold : QFont::Normal);
        EXPECT_EQ(chars.fontItalic(), isCredit || isComposition);
        EXPECT_EQ(chars.fontFamilies().toStringList(), QStringList{DraftPreviewFamily()});
    }
    // 12 pt at 144 dpi is 24 pixels.
    FillDraftDocument(document, preview, 144);
    // Filling again replaces the old content, so block 5 is still the chord line "Am", now 240 *
    // 144 / 1440 pixels high.
    EXPECT_DOUBLE_EQ(document.findBlockByNumber(5).blockFormat().lineHeight(), 24.0);
}

TEST(DraftPreview, StyledSectionsSetLabelsRemarksAndChorusesOffAsThePrintDoes) {
    TDraftPreviewInput input;
    input.Title = "T";
    input.Lyrics = QString::fromUtf8("Куплет 1:\n[Am]Ой, то\n(2 раза)\n\n"
                                     "Chorus: [C]sing\n[G]on\n\n[x2]\nend");
    input.StyledSections = true;
    const TDraftPreview preview = BuildDraftPreview(input);
    QTextDocument document;
    FillDraftDocument(document, preview, 96);
    ASSERT_EQ(document.blockCount(), preview.Lines.size());
    // Expected look of one block; Bold counts from the start of the line, so "Chorus: sing" with 7
    // is bold up to and including the colon.
    struct TExpect {
        const char* Text;
        int Bold; // characters set bold at the start
        bool Italic;
        bool Indented;
    };
    // The chorus runs from its label to the next blank line, and its chord lines are indented with
    // the text. "[x2]" is treated as a remark: it stays in the text, in italics, and gets no chord
    // line.
    const TExpect expected[] = {
        {"Куплет 1:", 9, false, false},
        {"Am", 0, false, false},
        {"Ой, то", 0, false, false},
        {"(2 раза)", 0, true, false},
        {"", 0, false, false},
        {"        C", 0, false, true},
        {"Chorus: sing", 7, false, true},
        {"G", 0, false, true},
        {"on", 0, false, true},
        {"", 0, false, false},
        {"[x2]", 0, true, false},
        {"end", 0, false, false},
    };
    // The table describes the end of the document. No composition line follows the lyrics, so
    // counting back from the last line skips the title and header.
    const int first = int(preview.Lines.size()) - int(std::size(expected));
    for (int i = 0; i < int(std::size(expected)); ++i) {
        const TExpect& e = expected[i];
        SCOPED_TRACE(e.Text);
        const QTextBlock block = document.findBlockByNumber(first + i);
        ASSERT_EQ(block.text(), QString::fromUtf8(e.Text));
        EXPECT_EQ(block.blockFormat().leftMargin() > 0, e.Indented);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Fragment positions count from the start of the document, so the block's own position
            // is subtracted to get the offset within the line.
            const bool bold = fragment.position() - block.position() < e.Bold;
            EXPECT_EQ(fragment.charFormat().fontWeight(), bold ? QFont::Bold : QFont::Normal);
            EXPECT_EQ(fragment.charFormat().fontItalic(), e.Italic);
        }
    }
    // One rule for the chorus, from its chord line to its last line, left of its text.
    const std::vector<QLineF> rules = DraftChorusRules(document, 96);
    ASSERT_EQ(rules.size(), 1u);
    // Takes an index into the expected table: 5 is the chorus's first chord line and 8 its last
    // text line.
    const auto rect = [&](int i) {
        return document.documentLayout()->blockBoundingRect(document.findBlockByNumber(first + i));
    };
    EXPECT_DOUBLE_EQ(rules[0].y1(), rect(5).top());
    EXPECT_DOUBLE_EQ(rules[0].y2(), rect(8).bottom());
    // With 25.4 mm to the inch, 3 mm at 96 dpi are about 11.34 pixels; the 5 mm bound below is
    // about 18.90.
    EXPECT_NEAR(rules[0].x1(), document.documentMargin() + 3 / 25.4 * 96, 1e-9);
    EXPECT_LT(rules[0].x1(), document.documentMargin() + 5 / 25.4 * 96);

    // Without the option nothing is set off and no rule is drawn.
    input.StyledSections = false;
    // The same document is used again, so the rule of the styled version has to disappear with its
    // content.
    FillDraftDocument(document, BuildDraftPreview(input), 96);
    EXPECT_TRUE(DraftChorusRules(document, 96).empty());
    EXPECT_DOUBLE_EQ(DraftChorusRuleWidth(96), 1.0);
    EXPECT_DOUBLE_EQ(DraftChorusRuleWidth(288), 3.0);
}

TEST(DraftPreview, BlankTitleIsAnEmptyRegularFirstLine) {
    TDraftPreviewInput input;
    input.Lyrics = "x";
    const TDraftPreview preview = BuildDraftPreview(input);
    EXPECT_EQ(preview.Lines.first(), "");
    QTextDocument document;
    FillDraftDocument(document, preview, 96);
    // Empty blocks have no fragments and pass unseen, which leaves the lyric line: the title's
    // bold must not spill over to it.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            EXPECT_NE(it.fragment().charFormat().fontWeight(), QFont::Bold)
                << block.text().toStdString();
}

} // namespace
