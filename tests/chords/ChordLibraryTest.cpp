/*
 * Pins the built-in chord library and what is derived from it: which fingerings are offered for a
 * key, in what order, and how they are captioned and described. LibraryEntries returns the stored
 * records of a chord, while BuiltInVariants sorts them by VariantScore and drops duplicates and
 * costlier barre shapes. Record IDs tie the tests together, since stored choices in songs refer to
 * them as well. Changing a record, its ID or its position therefore shows up in several tests at
 * once.
 */
#include "chords/GuitarChords.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

QStringList IDs(const QList<TFingering>& list) {
    QStringList ids;
    for (const TFingering& f : list)
        ids << f.ID;
    return ids;
}

// Empty parts are skipped so that an empty text gives an empty list. The variant table relies on
// this for keys without fingerings; a plain split would give one empty word.
QStringList Words(const char* text) {
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

// Returns a reference into the library list, which lets the tables below keep pointers to records.
// A misspelt ID throws, so it cannot pass as an empty record.
const TFingering& Record(const char* id) {
    for (const TFingering& f : ChordLibrary())
        if (f.ID == QLatin1String(id))
            return f;
    throw std::runtime_error(std::string("no record ") + id);
}

} // namespace

TEST(ChordLibrary, HoldsTheHandWrittenRecordsThenThreeShapeLoops) {
    const QList<TFingering>& library = ChordLibrary();
    // The total is 47 hand-written records, then 11 roots × 5 kinds in the E shape, 11 × 3 in the
    // A shape and 11 × 1 in the C shape: 47 + 55 + 33 + 11 = 146. The size must hold before the
    // fixed indexes below are used.
    ASSERT_EQ(library.size(), 146);
    QSet<QString> ids;
    for (const TFingering& f : library)
        ids.insert(f.ID);
    EXPECT_EQ(ids.size(), 146);

    EXPECT_EQ(library[0].ID, QLatin1String("c-open"));
    EXPECT_EQ(library[46].ID, QLatin1String("esus4-open"));
    // E shape: 11 roots × 5 kinds, C (r = 0) first at fret 8, E (r = 4) skipped.
    EXPECT_EQ(library[47].ID, QLatin1String("e-major-0"));
    EXPECT_EQ(FretPattern(library[47]), QLatin1String("8 10 10 9 8 8"));
    EXPECT_EQ(library[51].ID, QLatin1String("e-major7-0"));
    // The kinds form the inner loop, so the next root starts five records later: 47 + 5 = 52.
    EXPECT_EQ(library[52].ID, QLatin1String("e-major-1"));
    EXPECT_EQ(library[101].ID, QLatin1String("e-major7-11"));
    EXPECT_EQ(library[102].ID, QLatin1String("a-major-0"));
    EXPECT_EQ(library[134].ID, QLatin1String("a-seven-11"));
    EXPECT_EQ(library[135].ID, QLatin1String("c-major-1"));
    EXPECT_EQ(library[145].ID, QLatin1String("c-major-11"));
    // This is the open C shape 0 3 2 0 1 0 moved up by 11 frets. Its 14 is the highest fret in the
    // generated part, which explains the limit in the loop below.
    EXPECT_EQ(FretPattern(library[145]), QLatin1String("11 14 13 11 12 11"));

    for (qsizetype i = 47; i < library.size(); ++i) {
        const TFingering& f = library[i];
        EXPECT_TRUE(IsFullBarre(f)) << f.ID.toStdString();
        EXPECT_EQ(f.BarreFrom, 0);
        EXPECT_EQ(f.BarreTo, 5);
        // The barre sounds on the low string too, so that string alone decides the bass of a
        // generated shape. In the A and C shapes this is not the root.
        EXPECT_EQ(f.Frets[0], f.BarreFret) << f.ID.toStdString();
        EXPECT_GT(f.BarreFret, 0);
        EXPECT_LE(*std::max_element(f.Frets.begin(), f.Frets.end()), 14);
    }
    // One root is left out per shape, the one that would put the barre at fret 0: E for the E
    // shape, A for the A shape and C for the C shape.
    EXPECT_FALSE(ids.contains(QStringLiteral("e-major-4")));
    EXPECT_FALSE(ids.contains(QStringLiteral("a-minor-9")));
    EXPECT_FALSE(ids.contains(QStringLiteral("c-major-0")));
}

TEST(ChordLibrary, HandWrittenRecordsHaveTheirListedBassAndFirstFret) {
    // Bass notes of the 47 hand-written rows in list order; every one is drawn from fret 1.
    const QStringList bass = Words("C G E C G D F# D D E E E E F C F G G G G A A E A A F# F# F# B "
                                   "F F F# F# C D E F G A A D E D D A A E");
    ASSERT_EQ(bass.size(), 47);
    for (int i = 0; i < 47; ++i) {
        const TFingering& f = ChordLibrary()[i];
        EXPECT_EQ(ChordPitchName(f.BassPitch, false), bass[i]) << f.ID.toStdString();
        EXPECT_EQ(f.FirstFret, 1) << f.ID.toStdString();
    }
    // This barre lies above the lowest fretted string: it holds indexes 2 to 4 at fret 4, while
    // the last string is played at fret 2. Code must not assume that the barre is at the smallest
    // fret.
    const TFingering& b = Record("b-four");
    EXPECT_EQ(FretPattern(b), QLatin1String("x x 4 4 4 2"));
    EXPECT_EQ(b.BarreFret, 4);
    EXPECT_EQ(b.BarreFrom, 2);
    EXPECT_EQ(b.BarreTo, 4);
    EXPECT_EQ(FretPattern(Record("d-fsharp")), QLatin1String("2 x 0 2 3 2"));
}

TEST(ChordLibrary, NamesItsSixtyFiveChordsInOrderOfFirstAppearance) {
    QStringList names{QStringLiteral("stale")};
    LibraryChordNames(names);
    // A name is listed where its first record stands. The hand-written part ends with Esus4, and
    // the E shape loop then adds what is still new, beginning with Cm7 at root 0. The A and C
    // shapes bring no further names.
    EXPECT_EQ(names, Words("C C7 Cm D Dm D7 E Em E7 F Fm G Gm G7 A Am A7 B Bm B7 Bb Bbm F# F#m "
                           "Cmaj7 Dmaj7 Emaj7 Fmaj7 Gmaj7 Amaj7 Am7 Dm7 Em7 Dsus2 Dsus4 Asus2 "
                           "Asus4 Esus4 Cm7 C# C#m C#7 C#m7 C#maj7 Eb Ebm Eb7 Ebm7 Ebmaj7 F7 Fm7 "
                           "F#7 F#m7 F#maj7 Gm7 Ab Abm Ab7 Abm7 Abmaj7 Bb7 Bbm7 Bbmaj7 Bm7 Bmaj7"));
}

TEST(VariantScore, WeighsReachStringsBassAndBarre) {
    // A lower score is better. For C, a-major-0 with 101 beats e-major-0 with 141, which is why
    // the normal selection keeps the former. The low E in the bass makes am-e-bass cost 9 more
    // than am-open, so it comes second.
    EXPECT_EQ(VariantScore(Record("am-open")), 24);
    EXPECT_EQ(VariantScore(Record("am-e-bass")), 33);
    EXPECT_EQ(VariantScore(Record("e-minor-9")), 111);
    EXPECT_EQ(VariantScore(Record("e-major-0")), 141);
    EXPECT_EQ(VariantScore(Record("a-major-0")), 101);
    EXPECT_EQ(VariantScore(Record("f-four")), 30 + 2 + 4 + 15);
}

TEST(BuiltInVariants, ChoosesAndOrdersTheNormalSelection) {
    struct TCase {
        const char* Key;
        const char* Variants;
    };
    // The order follows the score, so the first ID is the default for a chord. In these rows the E
    // and A shapes contribute at most one full barre between them, while a C shape may stand
    // beside it. A slash key keeps just the records with that bass: c-major-2 has fret 2 on the
    // low string, 4 + 2 = 6, which is F#. Keys must already be canonical, so am finds nothing.
    const TCase cases[] = {
        {"Am", "am-open am-e-bass e-minor-9"},
        {"C", "c-open c-six-open c-g-bass a-major-0"},
        {"F", "f-four f-five-c e-major-5 c-major-5"},
        {"G", "g-open g-four-finger e-major-7 c-major-7"},
        {"A", "a-open e-major-9 c-major-9"},
        {"E", "e-open c-major-4 a-major-4"},
        {"B", "b-four a-major-11 c-major-11"},
        {"Bm", "bm-four bm-a-shape"},
        {"C#", "c-major-1 a-major-1"},
        {"Ebm", "a-minor-3"},
        {"Cm7", "e-minor7-0"},
        {"C/G", "c-g-bass a-major-0"},
        {"Am/E", "am-e-bass"},
        {"D/F#", "d-fsharp c-major-2"},
        {"Cdim", ""},
        {"?xyz", ""},
        {"", ""},
        {"C/", ""},
        {"am", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(IDs(BuiltInVariants(QString::fromUtf8(c.Key))), Words(c.Variants)) << c.Key;
}

TEST(BuiltInVariants, HidesDuplicatePatternsAndSurplusFullBarres) {
    // a-minor-11 plays exactly what bm-a-shape plays; e-major-0 loses to the cheaper a-major-0.
    EXPECT_EQ(FretPattern(Record("a-minor-11")), FretPattern(Record("bm-a-shape")));
    EXPECT_EQ(IDs(LibraryEntries(QStringLiteral("Bm"))),
              Words("bm-four bm-a-shape e-minor-11 a-minor-11"));
    // LibraryEntries keeps library order and hides nothing, so c-g-bass stands before c-six-open
    // here although the scored selection turns them round.
    EXPECT_EQ(IDs(LibraryEntries(QStringLiteral("C"))),
              Words("c-open c-g-bass c-six-open e-major-0 a-major-0"));
    EXPECT_TRUE(LibraryEntries(QStringLiteral("Cdim")).isEmpty());
}

TEST(DiagramCaption, AddsTheBassOnlyWhenAskedAndDifferent) {
    struct TCase {
        const char* Name;
        const char* ID;
        bool UseH;
        bool Show;
        const char* Caption;
    };
    // The bass is compared with the root of the record's own chord, not with the name passed in.
    // The Gm row shows this: e-minor7-3 has Eb as both root and bass, so nothing is added. A name
    // that already contains the bass is not extended twice. With useH, a-major-3 has bass 4 + 6 =
    // 10, written B, hence Eb/B.
    const TCase cases[] = {
        {"Am", "am-e-bass", false, true, "Am/E"}, {"Am", "am-e-bass", false, false, "Am"},
        {"C", "c-g-bass", true, true, "C/G"},     {"C", "c-open", false, true, "C"},
        {"C/G", "c-g-bass", false, true, "C/G"},  {"Hm", "bm-four", true, true, "Hm/F#"},
        {"Gm", "e-minor7-3", true, true, "Gm"},   {"G", "c-major-7", true, true, "G/H"},
        {"G", "c-major-7", false, true, "G/B"},   {"Eb", "a-major-3", true, true, "Eb/B"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(DiagramCaption(QString::fromUtf8(c.Name), Record(c.ID), c.UseH, c.Show),
                  QString::fromUtf8(c.Caption))
            << c.Name << ' ' << c.ID;
}

TEST(VariantDescription, DescribesStringsBarreOriginAndBassInBothLanguages) {
    const TFingering custom = MakeFingering(QStringLiteral("custom-{0}"), QStringLiteral("Cdim"),
                                            {-1, -1, 4, 5, 4, 5}, 4, 2, 4);
    // The chord C/G already names the bass that fret 3 on the low string gives, so the description
    // adds no caption even when asked to show the bass.
    const TFingering customSlash = MakeFingering(
        QStringLiteral("custom-{1}"), QStringLiteral("C/G"), {3, 3, 2, 0, 1, 0}, 0, 0, 5);
    struct TCase {
        const TFingering* F;
        bool UseH;
        bool Show;
        const char* English;
        const char* Russian;
    };
    // Muted strings are not counted, which gives 4 for the first custom shape. Its origin is
    // recognised by the ID, and its barre counts as small because it starts at string index 2. The
    // Russian text uses one word form for 4, 5 and 6 strings, so the expected texts do as well.
    const TCase cases[] = {
        {&Record("am-open"), false, true, "5 strings · no barre", "5 струн · без баррэ"},
        {&Record("bm-a-shape"), false, false, "6 strings · full barre", "6 струн · полное баррэ"},
        {&custom, false, false, "Custom · 4 strings · small barre",
         "Своя схема · 4 струн · малое баррэ"},
        {&Record("am-e-bass"), true, true, "6 strings · no barre · Am/E",
         "6 струн · без баррэ · Am/E"},
        {&Record("am-e-bass"), true, false, "6 strings · no barre", "6 струн · без баррэ"},
        {&Record("bm-four"), true, true, "4 strings · no barre · Hm/F#",
         "4 струн · без баррэ · Hm/F#"},
        {&Record("c-major-9"), true, true, "6 strings · full barre · A/C#",
         "6 струн · полное баррэ · A/C#"},
        {&Record("f-four"), false, true, "4 strings · small barre", "4 струн · малое баррэ"},
        {&customSlash, false, true, "Custom · 6 strings · no barre",
         "Своя схема · 6 струн · без баррэ"},
    };
    for (const TCase& c : cases) {
        {
            // The block ends the English scope before the Russian one begins, so the two language
            // settings do not overlap.
            TLanguageScope english(true);
            EXPECT_EQ(VariantDescription(*c.F, c.UseH, c.Show), QString::fromUtf8(c.English))
                << c.F->ID.toStdString();
        }
        TLanguageScope russian(false);
        EXPECT_EQ(VariantDescription(*c.F, c.UseH, c.Show), QString::fromUtf8(c.Russian))
            << c.F->ID.toStdString();
    }
}
