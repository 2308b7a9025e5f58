/*
 * Pins down how bracketed marks and whole lines of a song text are classified. Marks are sorted
 * into chords, annotations and others, tab staves are told from lines that merely resemble them,
 * and a section name in brackets is recognised as a label. Each test runs a table of inputs
 * through the functions and prints the failing input. The near misses matter as much as the
 * matches, because they fix where each rule stops.
 */
#include "music/ChordMarks.h"
#include "music/LyricText.h"

#include <gtest/gtest.h>

TEST(ChordMarks, TellChordsAnnotationsAndOtherMarksApart) {
    struct TCase {
        const char* Mark;
        // Decides whether H is a chord root: "H7" is a chord when this is true and an ordinary
        // mark when it is false.
        bool UseH;
        TMarkKind Kind;
        const char* Symbol; // for a chord
        const char* Shown;
    };
    using K = TMarkKind;
    // A leading star outranks the chord reading, so "*Am" is an annotation, while stars after a
    // chord are only dropped from its symbol: "(Am**)" gives "Am".
    const TCase cases[] = {
        {"Am", false, K::Chord, "Am", "Am"},
        {" C/G ", false, K::Chord, "C/G", " C/G "},
        {"(E7)", false, K::Chord, "E7", "(E7)"},
        {"( Dm )", false, K::Chord, "Dm", "( Dm )"},
        {"H7", true, K::Chord, "H7", "H7"},
        {"H7", false, K::Other, "", "H7"},
        {"*riff", false, K::Annotation, "", "riff"},
        {" * Rit. ", false, K::Annotation, "", "Rit."},
        {"*Am", false, K::Annotation, "", "Am"},
        {"N.C.", false, K::Other, "", "N.C."},
        {"NC", false, K::Other, "", "NC"},
        {"x2", false, K::Other, "", "x2"},
        {"|", false, K::Other, "", "|"},
        {"-", false, K::Other, "", "-"},
        {"/", false, K::Other, "", "/"},
        {"am", false, K::Other, "", "am"},
        {"(x2)", false, K::Other, "", "(x2)"},
        {"()", false, K::Other, "", "()"},
        {"", false, K::Other, "", ""},
        // Section names in brackets are labels, whatever letter they start with.
        {"Chorus", false, K::Other, "", "Chorus"},
        {"Bridge 2", false, K::Other, "", "Bridge 2"},
        {"Coda:", false, K::Other, "", "Coda:"},
        {"Cadd9", false, K::Chord, "Cadd9", "Cadd9"},
        {"D*", false, K::Chord, "D", "D*"},
        {"(Am**)", false, K::Chord, "Am", "(Am**)"},
    };
    for (const TCase& c : cases) {
        const QString mark = QString::fromUtf8(c.Mark);
        EXPECT_EQ(ChordMarkKind(mark, c.UseH), c.Kind) << c.Mark;
        // The symbol is compared for chords alone; the empty string in the other rows is a filler,
        // not an expected result.
        if (c.Kind == K::Chord) {
            EXPECT_EQ(MarkChordSymbol(mark), QString::fromUtf8(c.Symbol)) << c.Mark;
        }
        // Only annotations are altered for display: " * Rit. " loses its star and outer spaces,
        // while " C/G " keeps its spaces.
        EXPECT_EQ(MarkShownText(mark), QString::fromUtf8(c.Shown)) << c.Mark;
    }
}

TEST(TabStaffLine, KnowsStavesFromLyricsChordsAndSeparators) {
    // The string name may be missing, lower case, H or sharp, and a repeat count or chord names
    // may follow the closing bar.
    const char* staves[] = {
        "e|--0--3--|",
        "|---0--2---|",
        "B|----1-----3-----1------|",
        "  D|-5h7-5-7p5-|  ",
        "G|-----3---5------|---3---6-5------|    x2",
        "-----5-----7b9-----",
        "h|--0--|",
        "E|--(5)--12~~--x--/7\\5--|",
        "d#|---0---|",
        // A string crowded with notes between its bar lines.
        "B|--15b(17)r15--12--15b(17)-(17)-(17)-(17)-(17)-(17)(17)-(17)-(17)-(17)--|",
        // Chord names written into the staff are part of it.
        "e|--0--3--|  - G",
        "B|--1-----1--| [Am]  --|",
        "G|--0--2--| Em  x2",
    };
    for (const char* line : staves)
        EXPECT_TRUE(IsTabStaffLine(QString::fromUtf8(line))) << line;
    // Each entry lacks something a staff needs or adds something it may not have: "e |--0--|" has
    // a space before the bar, "A|(12)(14)|" has no dashes, and the name in "Е|--0--|" is a
    // Cyrillic letter.
    const char* others[] = {
        "",         "--",        "| Am | C | x2", "Am  C  G",
        "la la la", "Е|--0--|",  "e|--0--| la",   "1. 2. 3.",
        "|: Am :|", "x2",        "e|0-1-2|3",     "e|--0--| x2x",
        "||||||||", "---- ----", "e |--0--|",     "A|(12)(14)|",
    };
    for (const char* line : others)
        EXPECT_FALSE(IsTabStaffLine(QString::fromUtf8(line))) << line;
}

TEST(ChordMarks, ABracketedSectionNameAloneOnItsLineIsALabel) {
    // The second value is the expected label, with an empty one meaning that the line is no label.
    // Spaces outside the brackets are dropped but a colon inside stays, and "[Choruses]" shows
    // that a section name must match as a whole word.
    const std::pair<const char*, const char*> cases[] = {
        {"[Chorus]", "Chorus"},
        {" [Verse 2] ", "Verse 2"},
        {"[Intro]", "Intro"},
        {"[Припев]", "Припев"},
        {"[Куплет 1]", "Куплет 1"},
        {"[Bridge:]", "Bridge:"},
        {"[Am]", ""},
        {"[C]Chorus", ""},
        {"[Chorus] la", ""},
        {"[Chorus][Am]", ""},
        {"[*riff]", ""},
        {"la [Chorus]", ""},
        {"[Choruses]", ""},
        {"[]", ""},
    };
    for (const auto& [line, label] : cases)
        EXPECT_EQ(LineSectionLabel(QString::fromUtf8(line)), QString::fromUtf8(label)) << line;
}
