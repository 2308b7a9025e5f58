#include "music/LyricParagraphs.h"
#include "music/LyricText.h"
#include "music/LyricsOnly.h"

#include <gtest/gtest.h>

namespace {

using R = TLyricLineRole;

// One expected reading: role, bold label length, chorus, and the printed text when it differs.
struct TExpected {
    R Role;
    qsizetype Label;
    bool Chorus;
    const char* Printed = nullptr;
};

void ExpectReading(const char* lyrics, const std::vector<TExpected>& expected) {
    const QStringList lines = SplitLyricLines(QString::fromUtf8(lyrics));
    const std::vector<TLyricParagraphLine> read = ReadLyricParagraphs(lines);
    ASSERT_EQ(read.size(), expected.size()) << lyrics;
    for (size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(lines[qsizetype(i)].toStdString());
        EXPECT_EQ(read[i].Role, expected[i].Role);
        EXPECT_EQ(read[i].LabelLength, expected[i].Label);
        EXPECT_EQ(read[i].Chorus, expected[i].Chorus);
        const QString printed =
            expected[i].Printed ? QString::fromUtf8(expected[i].Printed) : lines[qsizetype(i)];
        EXPECT_EQ(read[i].Text, printed);
    }
}

} // namespace

TEST(LyricParagraphs, LabelsChorusesAndRemarksInBothLanguages) {
    // A verse with its label, then a chorus labelled alone on its line.
    ExpectReading("Куплет 1:\n[Am]Ночь на дворе\n\nПрипев:\nОй, то не [Dm]вечер\n(2 раза)",
                  {{R::Label, 9, false},
                   {R::Lyric, 0, false},
                   {R::Blank, 0, false},
                   {R::Label, 7, true},
                   {R::Lyric, 0, true},
                   {R::Remark, 0, true}});
    // English, any case, a label followed by words, remarks in brackets.
    ExpectReading("VERSE 1\nwords here\n\nchorus: [G]sing it\nrepeat me\n[x2]\n\n(repeat)",
                  {{R::Label, 7, false},
                   {R::Lyric, 0, false},
                   {R::Blank, 0, false},
                   {R::Lyric, 7, true},
                   {R::Lyric, 0, true},
                   {R::Remark, 0, true, "\\[x2]"},
                   {R::Blank, 0, false},
                   {R::Remark, 0, false}});
}

TEST(LyricParagraphs, ChorusIsThePararaphItsFirstLineNames) {
    struct TCase {
        const char* First;
        bool Chorus;
    };
    const TCase cases[] = {
        {"Припев:", true},    {"Пр.", true},         {"ПРИПЕВ 2", true},    {"Chorus", true},
        {"Refrain:", true},   {"Ref.", true},        {"Rf:", true},         {"chorus 2:", true},
        {"Припев: Ой", true}, {"Куплет 2", false},   {"Verse 1", false},    {"Bridge", false},
        {"Intro:", false},    {"Проигрыш", false},   {"Кода", false},       {"Припевка", false},
        {"(Припев)", false},  {"Chorusline", false}, {"Ой, припев", false},
    };
    for (const TCase& c : cases) {
        // The chorus is the first paragraph, and it ends at the blank line.
        const QStringList lines = {QString::fromUtf8(c.First), QStringLiteral("la la"), QString(),
                                   QStringLiteral("after")};
        const auto read = ReadLyricParagraphs(lines);
        EXPECT_EQ(read[0].Chorus, c.Chorus) << c.First;
        EXPECT_EQ(read[1].Chorus, c.Chorus) << c.First;
        EXPECT_FALSE(read[3].Chorus) << c.First;
    }
    // A chorus label on a later line of a paragraph does not make it a chorus.
    const auto read = ReadLyricParagraphs({QStringLiteral("la"), QStringLiteral("Chorus")});
    EXPECT_FALSE(read[1].Chorus);
    EXPECT_EQ(read[1].Role, R::Label);
}

TEST(LyricParagraphs, RemarksAreWholeLinesInParenthesesOrBracketsWithoutAChord) {
    struct TCase {
        const char* Line;
        bool Remark;
    };
    const TCase cases[] = {
        {"(2 раза)", true}, {"  (repeat)  ", true}, {"(Припев)", true},  {"[x2]", true},
        {"[Припев]", true}, {"\\[x2]", true},       {"[Am]", false},     {"[H7]", false},
        {"[N.C.]", false},  {"([Am]la)", false},    {"(la) la", false},  {"[x2] la", false},
        {"[*riff]", false}, {"()", false},          {"[x2][x3]", false}, {"[|]", false},
        {"la (x2)", false}, {"(Am  G)", false},     {"(x2)", true},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(IsRemarkLine(QString::fromUtf8(c.Line)), c.Remark) << c.Line;
}

TEST(LyricsOnly, ChordsTabsAndInstrumentalRowsGoTheWordsStay) {
    struct TCase {
        const char* Lyrics;
        const char* Sung;
    };
    const TCase cases[] = {
        // A mark inside a word leaves the word whole; room made for chords closes up.
        {"при[Am]вет, [Dm]мир [E]", "привет, мир"},
        {"  [Am]Indented [G] words", "  Indented words"},
        // Rows of chords only, written as marks or as words, and tab staves are left out.
        {"[Am] [Dm] [E]\nla\n| Am | Dm |\nAm  G  x2\ne|--0--3--|\nB|--1-----|\nlo", "la\nlo"},
        // Blank lines between paragraphs stay one; none before the first or after the last.
        {"\n\nla\n\n\n\n[Am] [E]\n\nlo\n\n", "la\n\nlo"},
        // A label over an instrumental part goes with it; a label with words stays.
        {"la\n\nПроигрыш: [Am] [Dm]\n\nПрипев:\n[Am]Ой", "la\n\nПрипев:\nОй"},
        {"Intro: Am G\n\nVerse 1: [C]words", "Verse 1: words"},
        // A label that only had a chord row after it goes; a label alone stays.
        {"Solo:\n[Am] [E]\n\nChorus", "Chorus"},
        {"la\n\nИнструментал\n| [Em] [C] | [G] | x2\n\nInstrumental 2:\n[Am] [E]\n\nlo",
         "la\n\nlo"},
        // A repeat count written as a mark leaves no times sign behind.
        {"la\n\nИнтро\n||: [D] [2] [A] | [E] :|| x [2]\n\nlo", "la\n\nlo"},
        // Chord charts written out in words are for the player; words beside frets are sung.
        {"la\nAm - x 0 2 2 1 0\nAm: x02210\n[Am] x02210  E 022100\nB7 = x 2 1 2 0 2\nlo", "la\nlo"},
        {"la\n\n(Chord legend)\nD - x x 0 2 3 2\nCmaj7 x32000\n\nF 1 3 3 2 1 1 13", "la"},
        // A remark heading a played part goes with it; a cue below a label stays, and so does
        // a remark alone.
        {"(Outro)\n[Em] [Am]\n\nПроигрыш: [Am] [E]\n(Припев)\n\n(2 раза)",
         "Проигрыш:\n(Припев)\n\n(2 раза)"},
        {"Am 5 4 3 2 go\nC 2 o'clock", "Am 5 4 3 2 go\nC 2 o'clock"},
        // Remarks stay; one in brackets is escaped so that it prints as written.
        {"la\n(2 раза)\n[x2]", "la\n(2 раза)\n\\[x2]"},
        // The bars of a chord row go with its chords; a remark on it stays.
        {"| [F] | [G] | [Am] (к проигрышу) |\n||: [D] | [A] :||", "(к проигрышу)"},
        // Escaped brackets stay escaped.
        {"a \\[b] [C]c", "a \\[b] c"},
        {"", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(LyricsOnlyText(QString::fromUtf8(c.Lyrics)), QString::fromUtf8(c.Sung))
            << c.Lyrics;
}
