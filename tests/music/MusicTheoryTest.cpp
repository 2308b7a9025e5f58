/*
 * Checks pitch naming, the key, root and chord lists, and the conversion of chords and lyrics
 * between the B/Bb and H/B systems. The conversion tests build on one another: a single root
 * first, then slash chords, then every mark in a text. Larger checks compare results with an
 * independent source, such as hand-written chord tables, a round trip, or a slow second converter
 * run on random text. In the conversion calls the first flag names the system of the input and the
 * second that of the result, true meaning H/B.
 */
#include "music/MusicTheory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Splits a space-separated list so that expected values can be written as one readable string.
QStringList Words(const char* text) {
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

} // namespace

TEST(PitchName, ReducesAnyIntegerAndAppliesTheHSystem) {
    struct TCase {
        int Pitch;
        bool UseH;
        bool Flats;
        const char* Name;
    };
    // Pitches are reduced to 0..11 even when negative: -13 becomes 11, B. The smallest int becomes
    // 4, E, and is written as a subtraction because its positive half does not fit an int. In H/B
    // pitch 10 is "B" whether or not flats are asked for.
    const TCase cases[] = {
        {-1, false, false, "B"}, {10, true, false, "B"},  {10, false, false, "A#"},
        {11, true, true, "H"},   {10, true, true, "B"},   {10, false, true, "Bb"},
        {14, false, false, "D"}, {-13, false, true, "B"}, {1, false, true, "Db"},
        {1, true, false, "C#"},  {6, false, true, "Gb"},  {-2147483647 - 1, false, false, "E"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(PitchName(c.Pitch, c.UseH, c.Flats), QLatin1String(c.Name))
            << c.Pitch << ' ' << c.UseH << ' ' << c.Flats;
}

TEST(FillKeyNames, ListsTheTwentyFourKeysInBothNotations) {
    // The old entry must vanish, which shows that the list is replaced and not appended to.
    QStringList list{QStringLiteral("old")};
    FillKeyNames(list, false);
    // The position in this list is the key number used by the chord tests: 0 to 11 are major from
    // C, 12 to 23 minor from Cm, so Am is 21.
    EXPECT_EQ(list, Words("C Db D Eb E F F# G Ab A Bb B Cm C#m Dm Ebm Em Fm F#m Gm G#m Am Bbm Bm"));
    FillKeyNames(list, true);
    EXPECT_EQ(list, Words("C Db D Eb E F F# G Ab A B H Cm C#m Dm Ebm Em Fm F#m Gm G#m Am Bm Hm"));
}

TEST(FillRootNames, AddsTheEnharmonicExtrasAfterTheTwelvePitches) {
    QStringList list;
    FillRootNames(list, false);
    EXPECT_EQ(list, Words("C C# D Eb E F F# G G# A Bb B Db Gb Ab A#"));
    FillRootNames(list, true);
    // One name shorter than the B/Bb list: A# is not offered, and pitch 10 appears just once, as
    // "B".
    EXPECT_EQ(list, Words("C C# D Eb E F F# G G# A B H Db Gb Ab"));
}

// Every key's nine chords, B/Bb and H/B, computed by hand from the interval tables.
TEST(FillFrequentChords, GivesTheNineChordsOfEveryKey) {
    // Indexed by key number, two keys to a row, with the major keys in the first six rows and the
    // minor keys in the last six.
    const char* expectedBBb[24] = {
        "C F G G7 Am Dm Em C7 D7",         "Db Gb Ab Ab7 Bbm Ebm Fm Db7 Eb7",
        "D G A A7 Bm Em F#m D7 E7",        "Eb Ab Bb Bb7 Cm Fm Gm Eb7 F7",
        "E A B B7 C#m F#m G#m E7 F#7",     "F Bb C C7 Dm Gm Am F7 G7",
        "F# B C# C#7 D#m G#m A#m F#7 G#7", "G C D D7 Em Am Bm G7 A7",
        "Ab Db Eb Eb7 Fm Bbm Cm Ab7 Bb7",  "A D E E7 F#m Bm C#m A7 B7",
        "Bb Eb F F7 Gm Cm Dm Bb7 C7",      "B E F# F#7 G#m C#m D#m B7 C#7",
        "Cm Fm G G7 Ab Bb Eb C7 D7",       "C#m F#m G# G#7 A B E C#7 D#7",
        "Dm Gm A A7 Bb C F D7 E7",         "Ebm Abm Bb Bb7 B Db Gb Eb7 F7",
        "Em Am B B7 C D G E7 F#7",         "Fm Bbm C C7 Db Eb Ab F7 G7",
        "F#m Bm C# C#7 D E A F#7 G#7",     "Gm Cm D D7 Eb F Bb G7 A7",
        "Abm Dbm Eb Eb7 E Gb B Ab7 Bb7",   "Am Dm E E7 F G C A7 B7",
        "Bbm Ebm F F7 Gb Ab Db Bb7 C7",    "Bm Em F# F#7 G A D B7 C#7",
    };
    QStringList list;
    for (int key = 0; key < 24; ++key) {
        FillFrequentChords(list, key, false);
        EXPECT_EQ(list, Words(expectedBBb[key])) << "key " << key;
        // The H/B list differs only in the names of pitches 10 and 11 (A# too is "B" there).
        QStringList inH;
        // Taken by value because the spelling may be edited before it is converted.
        for (QString chord : Words(expectedBBb[key])) {
            // The converter renames B and H roots but leaves A# alone, so the flat spelling is put
            // in first: in F# major "A#m" becomes "Bbm" and then "Bm".
            if (chord.startsWith(QLatin1String("A#")))
                chord.replace(0, 2, QStringLiteral("Bb"));
            inH << ConvertChordNotation(chord, false, true);
        }
        FillFrequentChords(list, key, true);
        EXPECT_EQ(list, inH) << "key " << key;
    }
    // Written out by hand, so one H/B list is checked without relying on the converter used in the
    // loop.
    FillFrequentChords(list, 21, true);
    EXPECT_EQ(list, Words("Am Dm E E7 F G C A7 H7"));
}

TEST(FillFrequentChords, LeavesTheListEmptyOutsideTheKeyRange) {
    // -1 and 24 lie just outside the valid range of 0 to 23. The list starts with an entry, so
    // leaving it untouched would fail as well.
    for (const int key : {-1, 24, 1000}) {
        QStringList list{QStringLiteral("C")};
        FillFrequentChords(list, key, false);
        EXPECT_TRUE(list.isEmpty()) << key;
    }
}

TEST(ConvertChordNotation, RenamesOnlyTheRoot) {
    struct TCase {
        const char* From;
        bool FromH;
        const char* To;
    };
    // Whatever follows the root is kept, even a bass note: "B/F#" becomes "H/F#". From H/B, "B#"
    // is B flat raised by a semitone and so turns into plain "B". A lower-case "h7" is not taken
    // for a chord.
    const TCase cases[] = {
        {"H7", true, "B7"},         {"B", true, "Bb"},        {"Hm", true, "Bm"},
        {"Bbmaj7", true, "Bbmaj7"}, {"Am", true, "Am"},       {"H#", true, "B#"},
        {"Hb", true, "Bb"},         {"B#", true, "B"},        {"Bb7", false, "B7"},
        {"Bm", false, "Hm"},        {"Bbb", false, "Bb"},     {"Cb", false, "Cb"},
        {"B#", false, "H#"},        {"", false, ""},          {"h7", true, "h7"},
        {"N.C.", true, "N.C."},     {"Hsus4", true, "Bsus4"}, {"B/F#", false, "H/F#"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ConvertChordNotation(QString::fromUtf8(c.From), c.FromH, !c.FromH),
                  QLatin1String(c.To))
            << c.From;
    // With the same system on both sides nothing is renamed.
    EXPECT_EQ(ConvertChordNotation(QStringLiteral("H7"), true, true), QLatin1String("H7"));
}

// In H/B a flat after B (or H) still names B flat: "Bb" and "Hb" are the chord "B", never A.
TEST(ConvertChordNotation, AFlatAfterBInHBIsBFlat) {
    // All three spellings must end as one chord in the B/Bb system.
    for (const char* chord : {"B", "Bb", "Hb"})
        EXPECT_EQ(ConvertChordNotation(QLatin1String(chord), true, false), QLatin1String("Bb"))
            << chord;
    // The rule holds on both sides of the slash, and the "m7" between them is carried over.
    EXPECT_EQ(ConvertSlashChordNotation(QStringLiteral("Bbm7/Hb"), true, false),
              QLatin1String("Bbm7/Bb"));
    // The B/Bb system is left as it was: there "Bbb" is a double flat, A.
    EXPECT_EQ(ConvertChordNotation(QStringLiteral("Bbb"), false, true), QLatin1String("Bb"));
}

TEST(ConvertSlashChordNotation, ConvertsTheBassAsAChordOfItsOwn) {
    EXPECT_EQ(ConvertSlashChordNotation(QStringLiteral("Am/H"), true, false),
              QLatin1String("Am/B"));
    // Each name is converted once: the H that turns into B is not picked up again and lowered to
    // Bb.
    EXPECT_EQ(ConvertSlashChordNotation(QStringLiteral("H/B"), true, false), QLatin1String("B/Bb"));
    // The split is at the first slash. The rest, "B/B", counts as one chord, so only its own root
    // changes and the last B stays.
    EXPECT_EQ(ConvertSlashChordNotation(QStringLiteral("Bb/B/B"), false, true),
              QLatin1String("B/H/B"));
    // An empty part before the slash stays empty and does not stop the bass from being converted.
    EXPECT_EQ(ConvertSlashChordNotation(QStringLiteral("/H"), true, false), QLatin1String("/B"));
}

TEST(ConvertLyricsNotation, ConvertsEveryMarkAndNothingElse) {
    struct TCase {
        const char* From;
        bool FromH;
        const char* To;
    };
    // A mark runs from an unescaped "[" to the first "]" on the same line. In "[H [H]" it
    // therefore starts at the first bracket and only the leading H changes. A backslash protects
    // an opening bracket but not a closing one, so "[H\\]" is still converted, and a space before
    // the root in "[ H ]" leaves it as it is.
    const TCase cases[] = {
        {"[Am]Текст песни [H7]с аккордами", true, "[Am]Текст песни [B7]с аккордами"},
        {"[C][H][B]", true, "[C][B][Bb]"},
        {"[Bb7]x [B]y", false, "[B7]x [H]y"},
        {"[] [h7] [N.C.] Hello B", true, "[] [h7] [N.C.] Hello B"},
        {"\\[H7] [H7]", true, "\\[H7] [B7]"},
        {"\\[H7] [H7]", false, "\\[H7] [H7]"},
        {"[H7\ntext]", true, "[H7\ntext]"},
        {"[H7\r\n[H]", true, "[H7\r\n[B]"},
        {"[[H]", true, "[[H]"},
        {"[H [H]", true, "[B [H]"},
        {"\\]H [H\\]", true, "\\]H [B\\]"},
        {"a\\[b\\", true, "a\\[b\\"},
        {"[Am/H]x", true, "[Am/B]x"},
        {"[ H ]", true, "[ H ]"},
        {"[", true, "["},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ConvertLyricsNotation(QString::fromUtf8(c.From), c.FromH, !c.FromH),
                  QString::fromUtf8(c.To))
            << c.From;
}

TEST(ConvertLyricsNotation, RoundTripKeepsChordsExceptTheEnharmonicPairs) {
    const char* letters = "ABCDEFGH";
    for (int l = 0; l < 8; ++l) {
        // Eight letters with three accidentals give 24 roots, each followed by a 7 to show that
        // the suffix survives.
        for (const char* accidental : {"", "#", "b"}) {
            const QString root = QChar(letters[l]) + QLatin1String(accidental);
            const QString lyrics = u'[' + root + QStringLiteral("7]la");
            // Goes from H/B to B/Bb and back again.
            const QString back =
                ConvertLyricsNotation(ConvertLyricsNotation(lyrics, true, false), false, true);
            QString expected = lyrics;
            // "B#" turns into "B" on the way out, which comes back as "H", so the original
            // spelling cannot be recovered.
            if (root == QLatin1String("B#"))
                expected = QStringLiteral("[H7]la");
            else if (root == QLatin1String("Hb") || root == QLatin1String("Bb"))
                expected = QStringLiteral("[B7]la"); // both are B flat, spelled B in H/B
            EXPECT_EQ(back, expected) << root.toStdString();
        }
    }
}

TEST(ConvertLyricsNotation, EqualSystemsReturnTheTextUnchanged) {
    // Mixes both root names, an escaped bracket and an unclosed one, so any stray conversion would
    // show.
    const QString lyrics = QStringLiteral("[H7]a [B]b \\[H] [x");
    EXPECT_EQ(ConvertLyricsNotation(lyrics, true, true), lyrics);
    EXPECT_EQ(ConvertLyricsNotation(lyrics, false, false), lyrics);
}

TEST(ForEachChordMark, ReportsEachMarkOnceEvenInLinesOfUnmatchedBrackets) {
    std::vector<std::pair<qsizetype, qsizetype>> marks;
    // The 5000 brackets have no partner on their line and must report nothing. They fill positions
    // 0 to 4999 and the line break is 5000, so the only mark opens at 5001 and closes at 5003.
    const QString text = QString(5000, u'[') + QStringLiteral("\n[C]");
    ForEachChordMark(QStringView(text),
                     [&](qsizetype open, qsizetype close) { marks.emplace_back(open, close); });
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].first, 5001);
    EXPECT_EQ(marks[0].second, 5003);
}

namespace {

// The conversion pass written the plain way: rescan from every "[" to its line end. Quadratic
// on bad input, but obviously right; the real pass must agree with it on any text.
QString ConvertLyricsByRescanning(const QString& text, bool fromH, bool toH) {
    QString result;
    qsizetype i = 0;
    while (i < text.size()) {
        // Copies the backslash and bracket together and steps over both, so the bracket is never
        // tried as the start of a mark.
        if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'[') {
            result += text.mid(i, 2);
            i += 2;
            continue;
        }
        if (text[i] == u'[') {
            // Looks for the closing bracket but gives up at a line break, since a mark cannot span
            // lines.
            qsizetype j = i + 1;
            while (j < text.size() && text[j] != u']' && text[j] != u'\r' && text[j] != u'\n')
                ++j;
            // The loop may also have stopped at a line break or at the end of the text, and
            // neither completes a mark.
            if (j < text.size() && text[j] == u']') {
                result +=
                    u'[' + ConvertSlashChordNotation(text.mid(i + 1, j - i - 1), fromH, toH) + u']';
                // Continues behind the closing bracket, so brackets inside the mark are not
                // examined again. For "[H [H]" the search stops at 5, the four characters "H [H"
                // are converted, and the scan resumes at 6.
                i = j + 1;
                continue;
            }
        }
        // Ordinary characters and an unclosed "[" are copied singly, and the scan goes on with the
        // very next character, so a later mark is still found.
        result += text[i];
        ++i;
    }
    return result;
}

} // namespace

TEST(ConvertLyricsNotation, AgreesWithAPlainRescanOnRandomMarkup) {
    // Holds the characters the converter reacts to, namely brackets, backslash, line breaks,
    // roots, accidentals and the slash, so that short random texts often hit the edge cases.
    const QString alphabet = QStringLiteral("[]\\\r\n HBAbh#/m7 ");
    quint32 seed = 12345;
    auto next = [&seed] {
        // Unsigned arithmetic wraps around by definition, so the sequence is the same on every
        // platform.
        seed = seed * 1664525u + 1013904223u; // fixed sequence, so failures reproduce
        // The low bits of such a generator repeat quickly. With an alphabet of 16 characters the
        // lowest four would cycle every 16 draws, so they are shifted out.
        return seed >> 8;
    };
    for (int round = 0; round < 3000; ++round) {
        QString text;
        // Lengths run from 0 to 39, which includes the empty text.
        const int length = int(next() % 40);
        for (int k = 0; k < length; ++k)
            text += alphabet[next() % alphabet.size()];
        // Every text is converted in both directions, and the first disagreement ends the test
        // with that text printed.
        for (const bool fromH : {true, false})
            ASSERT_EQ(ConvertLyricsNotation(text, fromH, !fromH),
                      ConvertLyricsByRescanning(text, fromH, !fromH))
                << text.toStdString();
    }
}
