/*
 * Checks the way from raw chord text to the canonical key under which fingerings are looked up.
 * ParseRoot turns the leading note into a pitch from 0 to 11, ChordKey builds one fixed spelling
 * from root, suffix and optional bass, and DisplayChordName writes such a key in the song's
 * notation again. CollectSongChords walks whole lyrics and fills two parallel lists, names and
 * keys, merged by key. The useH flag must be the same on the way in and out, because B means Bb in
 * an H song. MakeFingering is tested first, for the bass and first fret it derives.
 */
#include "chords/GuitarChords.h"

#include "platform/AppError.h"

#include <gtest/gtest.h>

#include <vector>

TEST(MakeFingering, DerivesBassPitchAndFirstFret) {
    struct TCase {
        TFretArray Frets;
        int Bass;
        int FirstFret;
    };
    // Pitches count semitones from C, and the strings run from low E (4) upwards. The first row
    // mutes that string, so the A string decides: 9 + 3 = 12, which wraps to 0. With nothing
    // sounding the bass is -1. A shape whose highest fret is at most 5 is drawn from fret 1, as 5
    // 5 4 3 shows. Beyond that the lowest fretted string counts and open strings are skipped, so 0
    // 0 0 0 6 starts at 6 and not at 0.
    const TCase cases[] = {
        {{-1, 3, 2, 0, 1, 0}, 0, 1},       {{3, 2, 0, 0, 0, 3}, 7, 1},
        {{-1, -1, -1, -1, -1, -1}, -1, 1}, {{11, 13, 13, 12, 11, 11}, 3, 11},
        {{-1, 5, 7, 7, 6, 5}, 2, 5},       {{-1, -1, 5, 5, 4, 3}, 7, 1},
        {{-1, -1, -1, -1, -1, 0}, 4, 1},   {{-1, 0, 0, 0, 0, 6}, 9, 6},
    };
    for (const TCase& c : cases) {
        const TFingering f =
            MakeFingering(QStringLiteral("id"), QStringLiteral("C"), c.Frets, 0, 0, 5);
        EXPECT_EQ(f.BassPitch, c.Bass) << f.Frets[0] << ' ' << f.Frets[1];
        EXPECT_EQ(f.FirstFret, c.FirstFret) << f.Frets[0] << ' ' << f.Frets[1];
        EXPECT_EQ(f.Frets, c.Frets);
    }
}

TEST(MakeFingering, KeepsIdentityAndBarre) {
    const TFingering f =
        MakeFingering(QStringLiteral("f-four"), QStringLiteral("F"), {-1, -1, 3, 2, 1, 1}, 1, 4, 5);
    EXPECT_EQ(f.ID, QLatin1String("f-four"));
    EXPECT_EQ(f.Chord, QLatin1String("F"));
    EXPECT_EQ(f.BarreFret, 1);
    EXPECT_EQ(f.BarreFrom, 4);
    EXPECT_EQ(f.BarreTo, 5);
    // This barre covers just string indexes 4 and 5. The three calls below move the start of one F
    // shape: 0 and 1 still count as full, 2 does not, so a full barre may leave out the lowest
    // string but no more.
    EXPECT_FALSE(IsFullBarre(f));
    EXPECT_TRUE(IsFullBarre(MakeFingering({}, {}, {1, 3, 3, 2, 1, 1}, 1, 0, 5)));
    EXPECT_TRUE(IsFullBarre(MakeFingering({}, {}, {1, 3, 3, 2, 1, 1}, 1, 1, 5)));
    EXPECT_FALSE(IsFullBarre(MakeFingering({}, {}, {1, 3, 3, 2, 1, 1}, 1, 2, 5)));
}

TEST(MakeFingering, RejectsAnythingButSixStrings) {
    const std::vector<int> five = {0, 2, 2, 1, 0};
    const std::vector<int> seven = {0, 2, 2, 1, 0, 0, 0};
    // The frets arrive as a vector of free length, so the count can only be checked at run time.
    // FAIL records its failure and returns from the test, so the handler below does not hide a
    // missing exception.
    for (const auto& frets : {five, seven}) {
        try {
            MakeFingering(QStringLiteral("x"), QStringLiteral("E"), frets, 0, 0, 5);
            FAIL() << "no exception for " << frets.size() << " strings";
        } catch (const EAppError& e) {
            EXPECT_EQ(e.Message(), QLatin1String("Six strings required"));
        }
    }
}

TEST(ChordPitchName, UsesTheMixedTableAndTheHSystem) {
    const QStringList names = QStringLiteral("C C# D Eb E F F# G Ab A Bb B").split(u' ');
    // The second check feeds -24 to -13, which a plain C++ remainder would turn into negative
    // indexes. For example, -13 has to wrap to 11 and give B.
    for (int p = 0; p < 12; ++p) {
        EXPECT_EQ(ChordPitchName(p, false), names[p]);
        EXPECT_EQ(ChordPitchName(p - 24, false), names[p]);
    }
    // With useH the letter B names pitch 10 and H takes over pitch 11, so a chord name cannot be
    // read without knowing the flag.
    EXPECT_EQ(ChordPitchName(10, true), QLatin1String("B"));
    EXPECT_EQ(ChordPitchName(11, true), QLatin1String("H"));
    EXPECT_EQ(ChordPitchName(-1, true), QLatin1String("H"));
}

TEST(ParseRoot, ReadsTheNoteAndItsAccidentals) {
    struct TCase {
        const char* Text;
        int Pitch;
        const char* Rest;
    };
    // Accidentals add up and the sum wraps: Gb#b is 7 - 1 + 1 - 1 = 6, and thirteen flats on C
    // give -13, which becomes 11. H, lower case and a leading blank all yield -1, so a caller that
    // wants to accept H or padded text must convert it first.
    const TCase cases[] = {
        {"C##", 2, ""},  {"Cb", 11, ""},         {"Ebb", 2, ""},  {"Am7", 9, "m7"},
        {"F#m", 6, "m"}, {"Bbmaj7", 10, "maj7"}, {"Gb#b", 6, ""}, {"H", -1, ""},
        {"am", -1, ""},  {"", -1, ""},           {" C", -1, ""},  {"Cbbbbbbbbbbbbb", 11, ""},
    };
    for (const TCase& c : cases) {
        // The start value shows that an empty rest is really written and not just left alone. A
        // failed parse promises nothing about rest, so it is compared for valid roots alone.
        QString rest = QStringLiteral("unset");
        EXPECT_EQ(ParseRoot(QString::fromUtf8(c.Text), &rest), c.Pitch) << c.Text;
        if (c.Pitch >= 0) {
            EXPECT_EQ(rest, QLatin1String(c.Rest)) << c.Text;
        }
    }
}

TEST(ChordKey, SpellsEverySymbolCanonically) {
    struct TCase {
        const char* Symbol;
        bool UseH;
        const char* Key;
    };
    // Whatever the input spelling, a key uses C#, Eb, F#, Ab and Bb. Suffix aliases are matched as
    // a whole: min and min7 shrink to m and m7, but min9 stays. The bass must be a bare note, so
    // C/G7 has no key. With useH, H7 becomes B7 and B becomes Bb, while A# does not depend on the
    // flag. An empty key marks text that cannot be analysed.
    const TCase cases[] = {
        {"Am", false, "Am"},       {"A#m", false, "Bbm"},     {"Db7", false, "C#7"},
        {"Gb", false, "F#"},       {"G#", false, "Ab"},       {"Cb", false, "B"},
        {"E#", false, "F"},        {"Amin", false, "Am"},     {"Dmin7", false, "Dm7"},
        {"CM7", false, "Cmaj7"},   {"Cmaj7", false, "Cmaj7"}, {"Csus4", false, "Csus4"},
        {"D/F#", false, "D/F#"},   {"D/Gb", false, "D/F#"},   {"C/G7", false, ""},
        {"am", false, ""},         {"H7", false, ""},         {"H7", true, "B7"},
        {"B", true, "Bb"},         {"Am/H", true, "Am/B"},    {"Amin7", false, "Am7"},
        {"Amin9", false, "Amin9"}, {"Am7M", false, "Am7M"},   {"  Am \t", false, "Am"},
        {"", false, ""},           {"   ", false, ""},        {"C/", false, ""},
        {"/G", false, ""},         {"C/G/B", false, ""},      {"A#", true, "Bb"},
        {"Hm/F#", true, "Bm/F#"},  {"N.C.", false, ""},       {"Cmin", true, "Cm"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ChordKey(QString::fromUtf8(c.Symbol), c.UseH), QLatin1String(c.Key))
            << c.Symbol << " useH=" << c.UseH;
}

TEST(DisplayChordName, WritesTheKeyInTheSongsNotation) {
    EXPECT_EQ(DisplayChordName(QStringLiteral("Bb"), true), QLatin1String("B"));
    EXPECT_EQ(DisplayChordName(QStringLiteral("B7"), true), QLatin1String("H7"));
    // Root and bass are renamed independently. In the last check the question mark shows that raw
    // text follows, which must pass through unchanged.
    EXPECT_EQ(DisplayChordName(QStringLiteral("Am/B"), true), QLatin1String("Am/H"));
    EXPECT_EQ(DisplayChordName(QStringLiteral("Bb/B"), false), QLatin1String("Bb/B"));
    EXPECT_EQ(DisplayChordName(QStringLiteral("?h7"), true), QLatin1String("?h7"));
}

namespace {

// Names[i] and Keys[i] describe the same chord, so the two lists must stay equally long.
struct TChordList {
    QStringList Names;
    QStringList Keys;
};

TChordList Collect(const QString& lyrics, bool useH) {
    // Both lists start with an old entry, so the comparisons also fail if CollectSongChords
    // appends without clearing them first.
    TChordList list{{QStringLiteral("stale")}, {QStringLiteral("stale")}};
    CollectSongChords(lyrics, useH, list.Names, list.Keys);
    return list;
}

} // namespace

TEST(CollectSongChords, KeepsOneEntryPerKeyInOrderOfFirstAppearance) {
    // Merging goes by key and not by text: [ Am ] is trimmed and [Amin] has the key Am, so both
    // fall together with the first mark. Am7 has a key of its own.
    const TChordList list =
        Collect(QStringLiteral("[Am]Раз [ Am ]два [Amin]три\n[C][G]x [Am7] [C]"), false);
    EXPECT_EQ(list.Names, QStringList({"Am", "C", "G", "Am7"}));
    EXPECT_EQ(list.Keys, QStringList({"Am", "C", "G", "Am7"}));
}

TEST(CollectSongChords, GivesUnanalysableChordsAQuestionMarkKey) {
    // C/G7 starts with a note, so it counts as a chord, but ChordKey returns nothing for it. Its
    // trimmed text behind a question mark then serves as the key and keeps it in the list.
    const TChordList list = Collect(QStringLiteral("[h7]a [N.C.]b [ C/G7 ]c [h7]"), false);
    EXPECT_EQ(list.Names, QStringList({"C/G7"}));
    EXPECT_EQ(list.Keys, QStringList({"?C/G7"}));
}

// Only marks that begin with a note name are chords; annotations and signs get no entry, and an
// optional chord shares the entry of its chord.
TEST(CollectSongChords, LeavesOutAnnotationsAndMarksThatAreNoChords) {
    struct TCase {
        const char* Lyrics;
        bool UseH;
        QStringList Names;
        QStringList Keys;
    };
    // Round brackets are stripped before a mark is judged, so (E7) and E7 share one entry while
    // (x2) and () drop out. The last two rows differ in the flag alone: H begins a chord name in
    // an H song and is ordinary text elsewhere.
    const TCase cases[] = {
        {"[*riff]a [* Rit. ]b [Am]c", false, {"Am"}, {"Am"}},
        {"[N.C.] [NC] [x2] [x3] [|] [-] [/] [%] [2x] [riff] [am]", false, {}, {}},
        {"[(E7)]a [E7]b", false, {"E7"}, {"E7"}},
        {"[( Dm )]a [(x2)]b [()]c", false, {"Dm"}, {"Dm"}},
        {"[H7]a [B]b", false, {"B"}, {"B"}},
        {"[H7]a [B]b", true, {"H7", "B"}, {"B7", "Bb"}},
    };
    for (const TCase& c : cases) {
        const TChordList list = Collect(QString::fromUtf8(c.Lyrics), c.UseH);
        EXPECT_EQ(list.Names, c.Names) << c.Lyrics;
        EXPECT_EQ(list.Keys, c.Keys) << c.Lyrics;
    }
}

TEST(CollectSongChords, MergesEnharmonicSpellingsOfAnHSong) {
    // B and A# both mean pitch 10 here, so they share the key Bb under the spelling seen first.
    const TChordList list = Collect(QStringLiteral("[B]a [A#]b [H]c [Hm/H]"), true);
    EXPECT_EQ(list.Names, QStringList({"B", "H", "Hm/H"}));
    EXPECT_EQ(list.Keys, QStringList({"Bb", "B", "Bm/B"}));
}

TEST(CollectSongChords, IgnoresEmptyEscapedAndUnclosedMarks) {
    // A mark has to close on its own line, and a backslash before the opening bracket makes it
    // plain text. In the last entry the first bracket is escaped and the second has no end.
    const char* texts[] = {"",        "no chords here", "[] [ ] [\t]", "\\[Am] text", "[Am\nline]",
                           "[Am\r\n", "[[[[",           "]]][",        "\\[[C"};
    for (const char* text : texts) {
        const TChordList list = Collect(QString::fromUtf8(text), false);
        EXPECT_TRUE(list.Names.isEmpty()) << text;
        EXPECT_TRUE(list.Keys.isEmpty()) << text;
    }
}

TEST(CollectSongChords, HandlesBracketsInsideAndAroundMarks) {
    // The second bracket in [[C] belongs to the mark's text, which therefore does not begin with a
    // note. A backslash inside a mark does not protect the closing bracket, so [D\] ends there and
    // keeps the backslash in its name. The unclosed [E is dropped at the line break, and reading
    // resumes with [F].
    const TChordList list = Collect(QStringLiteral("\\[x] [[C] \\][D\\] [E\n[F]"), false);
    EXPECT_EQ(list.Names, QStringList({"D\\", "F"}));
    EXPECT_EQ(list.Keys, QStringList({"D\\", "F"}));
}

TEST(CollectSongChords, SurvivesVeryLongChordTexts) {
    const QString chord = QStringLiteral("C") + QString(200000, u'#');
    const TChordList list = Collect(u'[' + chord + QStringLiteral("]x [C]"), false);
    ASSERT_EQ(list.Keys.size(), 2);
    EXPECT_EQ(list.Keys[0], QLatin1String("Ab")); // 200000 sharps = 8 semitones
    EXPECT_EQ(list.Names[0], chord);
}
