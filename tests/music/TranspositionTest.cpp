#include "music/Transposition.h"

#include <gtest/gtest.h>

namespace {

// "from>to" pairs separated by spaces.
std::vector<std::pair<QString, QString>> Pairs(const char* text) {
    std::vector<std::pair<QString, QString>> pairs;
    for (const QString& item : QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(u'>');
        pairs.emplace_back(parts[0], parts[1]);
    }
    return pairs;
}

struct TRootCase {
    const char* Name;
    bool UseH;
    int Steps;
    bool Flats;
    const char* Pairs;
};

} // namespace

TEST(TransposeChord, MovesEveryRootUpAndDownInBothNotations) {
    const TRootCase cases[] = {
        {"B/Bb up, sharps", false, 1, false,
         "C>C# C#>D Db>D D>D# D#>E Eb>E E>F F>F# F#>G Gb>G G>G# G#>A Ab>A A>A# A#>B Bb>B "
         "B>C Cb>C E#>F# B#>C#"},
        {"B/Bb down, flats", false, -1, true,
         "C>B C#>C Db>C D>Db D#>D Eb>D E>Eb F>E F#>F Gb>F G>Gb G#>G Ab>G A>Ab A#>A Bb>A "
         "B>Bb Fb>Eb"},
        {"B/Bb two up, sharps", false, 2, false, "A>B B>C# Bb>C E>F# F#>G#"},
        {"H/B up, sharps", true, 1, false,
         "C>C# C#>D D>D# Eb>E E>F F>F# G>G# Ab>A A>B B>H H>C Hb>H Bb>H"},
        {"H/B down, flats", true, -1, true,
         "C>H C#>C D>Db Eb>D E>Eb F>E F#>F G>Gb G#>G A>Ab B>A H>B"},
        {"H/B up, flats", true, 3, true, "A>C H>D B>Db G>B C>Eb"},
        {"H/B down, sharps", true, -2, false, "C>B C#>H D>C E>D"},
    };
    for (const TRootCase& c : cases)
        for (const auto& [from, to] : Pairs(c.Pairs))
            for (const QString& suffix : {QString(), QStringLiteral("m7")})
                EXPECT_EQ(TransposeChord(from + suffix, c.Steps, c.UseH, c.Flats), to + suffix)
                    << c.Name << ": " << (from + suffix).toStdString();
}

TEST(TransposeChord, KeepsTheSuffixAndMovesASlashBass) {
    struct TCase {
        const char* From;
        int Steps;
        bool UseH;
        bool Flats;
        const char* To;
    };
    const TCase cases[] = {
        {"D/F#", 2, false, false, "E/G#"},
        {"Am/G", -2, false, true, "Gm/F"},
        {"C/B", 2, true, false, "D/C"},   // B is B flat in H/B
        {"Am/H", 1, true, false, "Bm/C"}, // A# minor is written Bm in H/B
        {"F#m7b5", 1, false, false, "Gm7b5"},
        {"Cadd9", 5, false, true, "Fadd9"},
        {"C6/9", 2, false, false, "D6/9"}, // a "/" before a number is part of the quality
        {"Esus4", -4, false, false, "Csus4"},
        {"E7(#9)", 1, false, false, "F7(#9)"},
        {"Bbmaj7", 2, false, false, "Cmaj7"},
        {"Gdim7", 3, false, true, "Bbdim7"},
        {"Caug", 1, false, true, "Dbaug"},
        {"C\u266F", 1, false, false, "D"}, // the musical sharp sign is read too
        {" Am ", 2, false, false, " Bm "}, // blanks around the symbol stay
        {"Am  E7", 2, true, false, "Hm  F#7"},
        {"Am x2", 2, false, false, "Bm x2"}, // only the words that are chords move
        {"(E7)", 1, false, false, "(F7)"},   // an optional chord
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TransposeChord(QString::fromUtf8(c.From), c.Steps, c.UseH, c.Flats),
                  QString::fromUtf8(c.To))
            << c.From << ' ' << c.Steps;
}

TEST(TransposeChord, LeavesTextThatIsNotAChordAlone) {
    for (const char* text : {"", "Chorus", "N.C.", "x2", "h7", "am", "C/G7", "Bridge", "Coda",
                             "*Rit.", "Припев", "Am7?", "Ending"}) {
        EXPECT_EQ(TransposeChord(QString::fromUtf8(text), 3, false, false), QString::fromUtf8(text))
            << text;
        EXPECT_EQ(TransposeChord(QString::fromUtf8(text), 3, true, false), QString::fromUtf8(text))
            << text;
    }
    // There is no H in the B/Bb system.
    EXPECT_EQ(TransposeChord(QStringLiteral("H7"), 2, false, false), QStringLiteral("H7"));
}

TEST(TransposeChord, WholeOctavesChangeNothingAndStepsUndoEachOther) {
    const QString chords[] = {"C",  "C#m", "D7",     "D#dim", "E",    "F#m7", "G",
                              "G#", "A",   "A#maj7", "B",     "Am/G", "F#/A#"};
    for (const QString& chord : chords) {
        for (const int octave : {12, -12, 24})
            EXPECT_EQ(TransposeChord(chord, octave, false, true), chord);
        for (int steps = 1; steps < 12; ++steps) {
            const QString moved = TransposeChord(chord, steps, false, steps % 2 == 0);
            EXPECT_EQ(TransposeChord(moved, -steps, false, false), chord)
                << chord.toStdString() << ' ' << steps;
            EXPECT_EQ(TransposeChord(moved, 12 - steps, false, false), chord)
                << chord.toStdString() << ' ' << steps;
        }
    }
}

TEST(TransposeLyrics, MovesOnlyChordMarks) {
    struct TCase {
        const char* From;
        const char* To;
    };
    // Two semitones up with sharps.
    const TCase cases[] = {
        {"[Am]Текст [Dm]песни[E7]", "[Hm]Текст [Em]песни[F#7]"},
        {"\\[Am] [Am]", "\\[Am] [Hm]"},
        {"[Chorus] [N.C.] [] [ ]", "[Chorus] [N.C.] [] [ ]"},
        {"[Am\r\nC]", "[Am\r\nC]"},
        {"A [C] B\r\n[G/H]end", "A [D] B\r\n[A/C#]end"},
        {"[[C]", "[[C]"}, // the mark holds "[C", which is not a chord
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TransposeLyrics(QString::fromUtf8(c.From), 2, true, false),
                  QString::fromUtf8(c.To))
            << c.From;
    const QString text = QStringLiteral("[C]a [G#m7]b [Bb/D] \\[x]");
    EXPECT_EQ(TransposeLyrics(text, 12, true, false), text);
    EXPECT_EQ(TransposeLyrics(text, 0, false, true), text);
}

TEST(TransposeKeyIndex, KeepsMajorAndMinorAndWrapsAround) {
    struct TCase {
        int Key;
        int Steps;
        int Result;
    };
    const TCase cases[] = {{21, 3, 12},   {0, -1, 11}, {23, 1, 12}, {11, 1, 0},   {9, 14, 11},
                           {21, -11, 22}, {-5, 0, 21}, {24, 1, 22}, {12, -25, 23}};
    for (const TCase& c : cases)
        EXPECT_EQ(TransposeKeyIndex(c.Key, c.Steps), c.Result) << c.Key << ' ' << c.Steps;
}

TEST(KeyPrefersFlats, FollowsTheKeySignature) {
    // Major: Db Eb F Ab Bb; minor: Cm Dm Ebm Fm Gm Bbm (G# minor is a sharp key).
    const bool flats[24] = {false, true,  false, true,  false, true,  false, false,
                            true,  false, true,  false, true,  false, true,  true,
                            false, true,  false, true,  false, false, true,  false};
    for (int key = 0; key < 24; ++key)
        EXPECT_EQ(KeyPrefersFlats(key), flats[key]) << key;
    EXPECT_FALSE(KeyPrefersFlats(-1));
    EXPECT_FALSE(KeyPrefersFlats(24));
}

TEST(ParseChordSymbol, SplitsRootQualityAndBass) {
    TChordSymbol chord;
    ASSERT_TRUE(ParseChordSymbol(u"F#m7b5/E", false, chord));
    EXPECT_EQ(chord.Root, 6);
    EXPECT_EQ(chord.Suffix, QStringLiteral("m7b5"));
    EXPECT_EQ(chord.Bass, 4);
    ASSERT_TRUE(ParseChordSymbol(u"B", true, chord));
    EXPECT_EQ(chord.Root, 10);
    EXPECT_EQ(chord.Bass, -1);
    EXPECT_FALSE(ParseChordSymbol(u"H", false, chord));
    EXPECT_TRUE(LooksLikeChord(u"H7"));
    EXPECT_FALSE(LooksLikeChord(u"Hello"));
}

TEST(PitchNameInKey, NamesEachDegreeAsTheKeyWritesIt) {
    // Key index, notation, then the names of the twelve pitch classes C..B in that key.
    const struct {
        int Key;
        bool UseH;
        const char* Names;
    } cases[] = {
        {7, false, "C C# D Eb E F F# G Ab A Bb B"},  // G: bII Ab, bIII Bb, bVI Eb, bVII F, #IV C#
        {4, false, "C C# D D# E F F# G G# A A# B"},  // E: C, D, G natural; #IV A#
        {5, false, "C Db D Eb E F Gb G Ab A Bb B"},  // F: Db, Ab, B natural (#IV)
        {2, false, "C C# D Eb E F F# G G# A Bb B"},  // D: bIII F, bVI Bb, bVII C; #IV G#
        {9, false, "C C# D D# E F F# G G# A Bb B"},  // A: bII Bb, bIII C, #IV D#
        {6, false, "C C# D D# E F F# G G# A A# B"},  // F#: B# and E# would be awkward
        {1, false, "C Db D Eb E F Gb G Ab A Bb B"},  // Db: Ebb, Fb, Bbb and Cb would be awkward
        {21, false, "C C# D D# E F F# G G# A Bb B"}, // Am: raised III, VI, VII; bII Bb
        {16, false, "C C# D D# E F F# G G# A A# B"}, // Em
        {15, false, "C Db D Eb E F Gb G Ab A Bb B"}, // Ebm: Cb is written B
        {7, true, "C C# D Eb E F F# G Ab A B H"},    // H/B: Bb is B, B natural H
        {5, true, "C Db D Eb E F Gb G Ab A B H"},    {4, true, "C C# D D# E F F# G G# A A# H"},
    };
    for (const auto& c : cases) {
        const QStringList names = QString::fromUtf8(c.Names).split(u' ');
        ASSERT_EQ(names.size(), 12);
        for (int pitch = 0; pitch < 12; ++pitch)
            EXPECT_EQ(PitchNameInKey(pitch, c.Key, c.UseH), names[pitch])
                << "key " << c.Key << " pitch " << pitch;
    }
    EXPECT_EQ(PitchNameInKey(-2, 7, false), QLatin1String("Bb"));
    EXPECT_EQ(PitchNameInKey(10, 24, false), QLatin1String("A#"));
}

TEST(TransposeChordInKey, SpellsRootAndBassForTheNewKey) {
    const struct {
        const char* From;
        int Steps;
        int Key; // the key moved into
        bool UseH;
        const char* To;
    } cases[] = {
        {"C", -2, 7, false, "Bb"},
        {"Fmaj7", -2, 7, false, "Ebmaj7"},
        {"F7/A", -2, 7, false, "Eb7/G"},
        {"E/G#", -2, 7, false, "D/F#"},
        {"Eb", 1, 4, false, "E"},
        {"Cm", 2, 2, false, "Dm"},
        {"Gb", -1, 5, false, "F"},
        {"A#m", 5, 21, false, "D#m"},
        {"C (G)", -2, 7, false, "Bb (F)"},
        {"C/E", -2, 7, true, "B/D"},
        {"H7", -2, 21, true, "A7"},
        {"Bb", -3, 4, false, "G"},
        {"N.C.", 3, 7, false, "N.C."},
        {"Ab", 12, 5, false, "Ab"},
        // A bass that is the chord's third, fifth or seventh is spelled from the chord, not
        // the key: C# of A is no Db in C, G# of E7 no Ab in F.
        {"D/F#", 7, 0, false, "A/C#"},
        {"D/F#", 7, 0, true, "A/C#"},
        {"B7/D#", 5, 5, false, "E7/G#"},
        {"G/F", 5, 0, false, "C/Bb"},
        {"Am/E", 2, 23, false, "Bm/F#"},
        {"C/D", 2, 2, false, "D/E"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TransposeChordInKey(QString::fromUtf8(c.From), c.Steps, c.UseH, c.Key),
                  QString::fromUtf8(c.To))
            << c.From << ' ' << c.Steps;
    EXPECT_EQ(
        TransposeLyricsInKey(QStringLiteral("[A]la [C]la \\[F] [F]la [E/G#]la"), -2, false, 7),
        QStringLiteral("[G]la [Bb]la \\[F] [Eb]la [D/F#]la"));
}
