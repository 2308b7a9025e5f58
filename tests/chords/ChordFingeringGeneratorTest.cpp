// Generated fingerings: what the best one sounds, checked against the notes of the chord worked
// out here by hand; the ranking and its stable IDs; resolution in songs; library chords
// untouched; and names that are no chord.
#include "chords/ChordFingeringGenerator.h"

#include "chords/GuitarChords.h"
#include "project/SongbookProject.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// The pitch class of a note name, as a guitarist reads it (B/Bb names).
int Pitch(const QString& name) {
    static const QHash<QString, int> pitches = {
        {"C", 0},  {"C#", 1}, {"Db", 1},  {"D", 2},   {"D#", 3}, {"Eb", 3},
        {"E", 4},  {"F", 5},  {"F#", 6},  {"Gb", 6},  {"G", 7},  {"G#", 8},
        {"Ab", 8}, {"A", 9},  {"A#", 10}, {"Bb", 10}, {"B", 11}};
    return pitches.value(name, -100);
}

QSet<int> Pitches(const char* names) {
    QSet<int> set;
    for (const QString& name : QString::fromUtf8(names).split(u' ', Qt::SkipEmptyParts))
        set.insert(Pitch(name));
    return set;
}

// The open strings in semitones above the low E, so the note of a string is counted here
// without the program's own tables.
constexpr int kOpenSemitones[6] = {0, 5, 10, 15, 19, 24};

QSet<int> Sounded(const TFingering& f) {
    QSet<int> set;
    for (int s = 0; s < 6; ++s)
        if (f.Frets[s] >= 0)
            set.insert((4 + kOpenSemitones[s] + f.Frets[s]) % 12);
    return set;
}

int LowestNote(const TFingering& f) {
    for (int s = 0; s < 6; ++s)
        if (f.Frets[s] >= 0)
            return (4 + kOpenSemitones[s] + f.Frets[s]) % 12;
    return -1;
}

QString Key(const char* symbol, bool useH = false) {
    return ChordKey(QString::fromUtf8(symbol), useH);
}

QStringList IDs(const QList<TFingering>& list) {
    QStringList ids;
    for (const TFingering& f : list)
        ids << f.ID;
    return ids;
}

} // namespace

TEST(GeneratedVariants, TheBestFingeringSoundsTheChordOverItsBass) {
    struct TCase {
        const char* Name;
        bool UseH;
        const char* Must; // every one of these sounds
        const char* May;  // these may sound too (the fifth, the ninth of an 11 chord, ...)
        const char* Bass;
    };
    const TCase cases[] = {
        {"Gsus4", false, "G C", "D", "G"},
        {"Gsus", false, "G C", "D", "G"},
        {"Cadd9", false, "C E D", "G", "C"},
        {"Cadd2", false, "C E D", "G", "C"},
        {"A2", false, "A B", "E C#", "A"},
        {"Esus2", false, "E F#", "B", "E"},
        {"Am/G", false, "A C", "E", "G"},
        {"Dm6", false, "D F B", "A", "D"},
        {"C6", false, "C E A", "G", "C"},
        {"E5", false, "E B", "", "E"},
        {"C#dim7", false, "C# E G Bb", "", "C#"},
        {"C°7", false, "C Eb Gb A", "", "C"},
        {"Bdim", false, "B D F", "", "B"},
        {"F#m7b5", false, "F# A C E", "", "F#"},
        {"Bø", false, "B D F A", "", "B"},
        {"E7/G#", false, "E G# D", "B", "G#"},
        {"A7sus4", false, "A D G", "E", "A"},
        {"D7sus2", false, "D E C", "A", "D"},
        {"Fmaj7/C", false, "F A E", "C", "C"},
        {"Ebaug", false, "Eb G B", "", "Eb"},
        {"C+", false, "C E G#", "", "C"},
        {"G7+", false, "G B D# F", "", "G"},
        {"Caug7", false, "C E G# Bb", "", "C"},
        {"Cm(maj7)", false, "C Eb B", "G", "C"},
        {"AmMaj7", false, "A C G#", "E", "A"},
        {"Dm7M", false, "D F C#", "A", "D"},
        {"E7M", false, "E G# D#", "B", "E"},
        {"CΔ", false, "C E B", "G", "C"},
        {"Gj7", false, "G B F#", "D", "G"},
        {"C9", false, "C E Bb D", "G", "C"},
        {"Am9", false, "A C G B", "E", "A"},
        {"Ami", false, "A C", "E", "A"},
        {"Dmi7", false, "D F C", "A", "D"},
        {"Fmaj9", false, "F A E G", "C", "F"},
        {"Emadd9", false, "E G F#", "B", "E"},
        {"C6/9", false, "C E A D", "G", "C"},
        {"G69", false, "G B E A", "D", "G"},
        {"A7b5", false, "A C# Eb G", "", "A"},
        {"A7-5", false, "A C# Eb G", "", "A"},
        {"E7#5", false, "E G# C D", "", "E"},
        {"E7+5", false, "E G# C D", "", "E"},
        {"A7b9", false, "A C# G Bb", "E", "A"},
        {"A7-9", false, "A C# G Bb", "E", "A"},
        {"A7(b9)", false, "A C# G Bb", "E", "A"},
        {"E7#9", false, "E G# D G", "B", "E"},
        {"E7(#9)", false, "E G# D G", "B", "E"},
        {"D7-9-5", false, "D F# C Eb Ab", "", "D"},
        {"C11", false, "C Bb F", "E G D", "C"},
        {"Am11", false, "A C G D", "E B", "A"},
        {"G13", false, "G B F E", "D A", "G"},
        // H/B: H is B natural, B is B flat; sharps and flats on root and bass.
        {"Hsus4", true, "B E", "F#", "B"},
        {"Bm6", true, "Bb Db G", "F", "Bb"},
        {"Gb7/Bb", false, "F# A# E", "C#", "Bb"},
        {"Db/Ab", false, "Db F", "", "Ab"},
        {"H7/D#", true, "B D# A", "F#", "D#"},
    };
    for (const TCase& c : cases) {
        const QString key = Key(c.Name, c.UseH);
        const QList<TFingering> variants = GeneratedVariants(key);
        ASSERT_FALSE(variants.isEmpty()) << c.Name;
        const TFingering& best = variants.front();
        const QSet<int> must = Pitches(c.Must);
        const QSet<int> sounded = Sounded(best);
        const std::string what = std::string(c.Name) + " " + FretPattern(best).toStdString();
        EXPECT_TRUE(sounded.contains(must)) << what;
        EXPECT_TRUE((must + Pitches(c.May) + Pitches(c.Bass)).contains(sounded)) << what;
        EXPECT_EQ(LowestNote(best), Pitch(QString::fromUtf8(c.Bass))) << what;
    }
}

TEST(GeneratedVariants, AreRankedPlayableAndNamedTheSameEveryTime) {
    // The familiar open shapes win over anything higher up the neck.
    struct TCase {
        const char* Key;
        const char* Best;
    };
    const TCase cases[] = {
        {"Gsus4", "gen-Gsus4-33001x"},   {"E7/G#", "gen-E7/G#-420100"}, {"Dm6", "gen-Dm6-xx0201"},
        {"A7sus4", "gen-A7sus4-x02030"}, {"Ebaug", "gen-Ebaug-xx1003"}, {"Am/G", "gen-Am/G-302010"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(GeneratedVariants(QString::fromUtf8(c.Key)).value(0).ID,
                  QString::fromUtf8(c.Best));

    for (const char* name : {"Gsus4", "C#dim7", "F#m7b5", "Fmaj7/C", "Bbm9", "C13", "Ab6/9"}) {
        const QString key = QString::fromUtf8(name);
        const QList<TFingering> variants = GeneratedVariants(key);
        ASSERT_FALSE(variants.isEmpty()) << name;
        EXPECT_LE(variants.size(), 6);
        EXPECT_EQ(IDs(GenerateFingerings(key)), IDs(variants)) << name; // kept = worked out
        const QStringList ids = IDs(variants);
        EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
        bool higherSeen = false;
        for (const TFingering& f : variants) {
            const std::string what = f.ID.toStdString();
            EXPECT_TRUE(f.ID.startsWith("gen-" + key + "-")) << what;
            EXPECT_TRUE(IsGeneratedID(f.ID)) << what;
            EXPECT_EQ(f.Chord, key);
            // Open position first: once a fingering leaves the first four frets, none returns.
            const int top = *std::max_element(f.Frets.begin(), f.Frets.end());
            EXPECT_FALSE(higherSeen && top <= 4) << what;
            higherSeen = higherSeen || top > 4;
            // Within four frets, at most one muted string above the bass.
            int lowest = 99;
            int muted = 0;
            for (int s = 0; s < 6; ++s) {
                if (f.Frets[s] > 0)
                    lowest = std::min(lowest, f.Frets[s]);
                if (f.Frets[s] < 0 && s > 0 && f.Frets[s - 1] >= 0)
                    ++muted;
            }
            EXPECT_LE(top - (lowest == 99 ? top : lowest), 3) << what;
            EXPECT_LE(muted, 1) << what;
            // A barre is drawn and is one a song can keep as its own fingering.
            TFingering stored;
            EXPECT_TRUE(TryReadCustomFingering(key, CustomFingeringToJSON(f), stored)) << what;
            EXPECT_EQ(stored.Frets, f.Frets);
            EXPECT_EQ(stored.BarreFret, f.BarreFret);
        }
    }
    // A barre over the lowest pressed fret is filled in, so the diagram draws it.
    TFingering halfDiminished;
    for (const TFingering& f : GeneratedVariants(QStringLiteral("F#m7b5")))
        if (FretPattern(f) == QLatin1String("2 3 2 2 x 0"))
            halfDiminished = f;
    EXPECT_EQ(FretPattern(halfDiminished), QLatin1String("2 3 2 2 x 0"));
    EXPECT_EQ(halfDiminished.BarreFret, 2);
    EXPECT_EQ(halfDiminished.BarreFrom, 0);
    EXPECT_EQ(halfDiminished.BarreTo, 3);
}

TEST(GeneratedVariants, NamesThatAreNoChordGetNothingQuickly) {
    const QString longName = u'C' + QString(10000, u'm');
    const QString glued = QStringLiteral("Cmmaj7sus4dimaug5679111369add9add2b5#5b9#9#11b13");
    for (const QString& symbol :
         {longName, glued, QStringLiteral("C/X"), QStringLiteral("N.C."), QStringLiteral("x2"),
          QStringLiteral("Cxyz"), QStringLiteral("Csus4sus2"), QStringLiteral("Cm7b5b5"),
          QStringLiteral("C7b9b9"), QStringLiteral("Cdim9"), QStringLiteral("Cmsus4"),
          QStringLiteral("C6/9/X"), QString()}) {
        const QString key = ChordKey(symbol, false);
        const QString listed = key.isEmpty() ? u'?' + symbol : key; // as the chord list keys it
        EXPECT_TRUE(GeneratedVariants(listed).isEmpty()) << symbol.left(40).toStdString();
        TFingering f;
        EXPECT_FALSE(ResolveFingering(listed, {}, nullptr, f)) << symbol.left(40).toStdString();
    }
}

TEST(GeneratedVariants, FollowTheLibraryAndStandInWhereLibraryAndSongHaveNothing) {
    // Library chords keep the library's shapes in the library's order; the generated ones
    // follow, but for one open shape that may lead when the library's best is up the neck.
    QStringList names;
    LibraryChordNames(names);
    for (const QString& name : names) {
        const QList<TFingering> all = AllVariants(name, nullptr);
        const QStringList library = IDs(BuiltInVariants(name));
        QStringList patterns;
        for (const TFingering& f : all)
            patterns << FretPattern(f);
        EXPECT_EQ(QSet<QString>(patterns.begin(), patterns.end()).size(), patterns.size())
            << name.toStdString(); // a shape the library has is not offered again
        const qsizetype lead = IsGeneratedID(all.value(0).ID) ? 1 : 0;
        EXPECT_EQ(IDs(all).mid(lead, library.size()), library) << name.toStdString();
        for (qsizetype i = lead + library.size(); i < all.size(); ++i)
            EXPECT_TRUE(IsGeneratedID(all[i].ID)) << name.toStdString();
        if (lead == 1) {
            const TFretArray& best = BuiltInVariants(name).value(0).Frets;
            int lowest = 99;
            for (const int fret : best)
                if (fret > 0)
                    lowest = std::min(lowest, fret);
            EXPECT_GE(lowest, 5) << name.toStdString();
            EXPECT_LE(*std::max_element(all[0].Frets.begin(), all[0].Frets.end()), 4);
        }
    }
    // The chooser offers what `chords` lists, for a chord led by the library's open shape too.
    for (const char* name : {"Am", "C", "Em", "G/B", "F"}) {
        const QList<TFingering> all = AllVariants(QString::fromUtf8(name), nullptr);
        EXPECT_EQ(IDs(DefaultVariants(QString::fromUtf8(name))), IDs(all)) << name;
        EXPECT_TRUE(!all.isEmpty() && IsGeneratedID(all.back().ID)) << name;
    }

    // Without a choice: the song's own fingering first, then the generated ones; one that plays
    // what a custom fingering plays is shown once.
    const QString key = QStringLiteral("Gsus4");
    const QList<TFingering> generated = GeneratedVariants(key);
    ASSERT_GE(generated.size(), 2);
    TJson custom = TJson::object();
    TFingering own = generated[1];
    own.ID = QStringLiteral("custom-{1}");
    StoreCustomFingering(custom, key, own);
    const QList<TFingering> all = AllVariants(key, &custom);
    EXPECT_EQ(all.size(), generated.size());
    EXPECT_EQ(all[0].ID, own.ID);
    EXPECT_EQ(all[1].ID, generated[0].ID);
    EXPECT_FALSE(IDs(all).contains(generated[1].ID));
    TFingering f;
    ASSERT_TRUE(ResolveFingering(key, {}, &custom, f));
    EXPECT_EQ(f.ID, own.ID);
    ASSERT_TRUE(ResolveFingering(key, {}, nullptr, f));
    EXPECT_EQ(f.ID, generated[0].ID);
}

TEST(GeneratedVariants, AStoredGeneratedChoiceDrawsTheSameFingeringAgain) {
    const QString key = QStringLiteral("Gsus4");
    TFingering f;
    // Among the best six, and further down the list: the frets in the ID are enough.
    ASSERT_TRUE(ResolveFingering(key, QStringLiteral("gen-Gsus4-330013"), nullptr, f));
    EXPECT_EQ(FretPattern(f), QLatin1String("3 3 0 0 1 3"));
    ASSERT_TRUE(ResolveFingering(key, QStringLiteral("gen-Gsus4-355533"), nullptr, f));
    EXPECT_EQ(f.ID, QLatin1String("gen-Gsus4-355533"));
    EXPECT_EQ(f.BarreFret, 3);
    EXPECT_EQ(f.FirstFret, 1);
    ASSERT_TRUE(ResolveFingering(QStringLiteral("Dm6"), QStringLiteral("gen-Dm6-x.x.0.10.0.7"),
                                 nullptr, f));
    EXPECT_EQ(FretPattern(f), QLatin1String("x x 0 10 0 7"));
    EXPECT_EQ(f.FirstFret, 7);
    // Frets that do not play the chord, another chord's ID, or a spelling not ours: missing.
    for (const char* choice : {"gen-Gsus4-000000", "gen-Gsus4-3x0012", "gen-Am-x02210",
                               "gen-Gsus4-3x001", "gen-Gsus4-3.x.0.0.1.3", "gen-Gsus4-3x00133",
                               "gen-Gsus4-15.x.x.x.x.x", "gen-Gsus4-3x0013 "})
        EXPECT_FALSE(ResolveFingering(key, QString::fromUtf8(choice), nullptr, f)) << choice;
}

TEST(GeneratedVariants, EveryChordOfASongGetsADiagram) {
    TJson song = NewSong();
    SetMember(song, "lyrics",
              QStringLiteral("[Gsus4]a [Cadd9]b [A2]c [Am/G]d [Dm6]e [E5]f [C#dim7]g "
                             "[F#m7b5]h [E7/G#]i [A7sus4]j [Fmaj7/C]k [Ebaug]l [C6/9]m [Bb13]n "
                             "[Am]o [N.C.]p"));
    int found = 0;
    for (const TSongChord& chord : ResolveSongChords(song)) {
        EXPECT_EQ(chord.Found, chord.Name != QLatin1String("N.C.")) << chord.Name.toStdString();
        found += chord.Found ? 1 : 0;
    }
    EXPECT_EQ(found, 15);
}

TEST(ChordKey, KeepsTheSlashOfASixNineChord) {
    EXPECT_EQ(Key("C6/9"), QLatin1String("C6/9"));
    EXPECT_EQ(Key("Bm6/9", true), QLatin1String("Bbm6/9"));
    EXPECT_EQ(Key("C6/9/E"), QLatin1String("C6/9/E"));
    EXPECT_EQ(Key("C6/G"), QLatin1String("C6/G"));
    EXPECT_EQ(Key("C/9"), QString());
    EXPECT_EQ(SlashBassPosition(u"C6/9"), -1);
    EXPECT_EQ(SlashBassPosition(u"Am/G"), 2);
}

TEST(GeneratedVariants, ThreeNoteChordsSoundEveryNoteInAllTwelveRoots) {
    // The notes above the root, counted here by hand; the root is the bass.
    const struct {
        const char* Suffix;
        std::initializer_list<int> Intervals;
    } qualities[] = {
        {"sus2", {0, 2, 7}}, {"sus4", {0, 5, 7}}, {"sus", {0, 5, 7}}, {"", {0, 4, 7}},
        {"m", {0, 3, 7}},    {"dim", {0, 3, 6}},  {"aug", {0, 4, 8}},
    };
    const char* roots[] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
    for (const auto& q : qualities) {
        for (const char* root : roots) {
            const QString key = QString::fromUtf8(root) + QString::fromUtf8(q.Suffix);
            QSet<int> chord;
            for (const int interval : q.Intervals)
                chord.insert((Pitch(QString::fromUtf8(root)) + interval) % 12);
            const QList<TFingering> variants = GeneratedVariants(key);
            ASSERT_FALSE(variants.isEmpty()) << key.toStdString();
            for (const TFingering& f : variants) {
                const std::string what = key.toStdString() + " " + FretPattern(f).toStdString();
                EXPECT_EQ(Sounded(f), chord) << what; // all three, nothing else
                EXPECT_EQ(LowestNote(f), Pitch(QString::fromUtf8(root))) << what;
            }
        }
    }
}

TEST(GeneratedVariants, TheShapesGuitaristsLearnComeFirst) {
    // More strings first, a string damped between sounding ones counts against, a sus or added
    // note right above the bass counts against; the shape the library has for the chord is
    // the one the generator ranks first too.
    const struct {
        const char* Key;
        const char* First;
        const char* Later; // a shape ranked after First ("" when none to check)
    } cases[] = {
        {"Cadd9", "x 3 2 0 3 0", "x 3 0 0 1 0"},
        {"Fmaj7", "x x 3 2 1 0", "x x 3 2 x 0"},
        {"Asus4", "x 0 2 2 3 0", "x 0 0 2 3 0"},
        {"Asus", "x 0 2 2 3 0", "x 0 0 2 x 0"},
        {"Dsus4", "x x 0 2 3 3", ""},
        {"Esus4", "0 2 2 2 0 0", "0 0 2 2 0 0"},
        {"G/B", "x 2 0 0 0 3", ""},
        {"D/A", "x 0 0 2 3 2", ""},
    };
    for (const auto& c : cases) {
        QStringList patterns;
        for (const TFingering& f : GenerateFingerings(QString::fromUtf8(c.Key)))
            patterns << FretPattern(f);
        ASSERT_FALSE(patterns.isEmpty()) << c.Key;
        EXPECT_EQ(patterns.front(), QString::fromUtf8(c.First)) << c.Key;
        const qsizetype later = patterns.indexOf(QString::fromUtf8(c.Later));
        if (*c.Later && later >= 0) {
            EXPECT_GT(later, 0) << c.Key;
        }
    }
    // High strings left unstruck cost less than a string damped in the middle.
    const struct {
        const char* Key;
        const char* Earlier;
        const char* Later;
    } pairs[] = {
        {"C", "x 3 2 0 1 x", "x 3 x 0 1 0"},
        {"Am", "x 0 2 2 1 x", "x 0 2 x 1 0"},
    };
    for (const auto& p : pairs) {
        QStringList patterns;
        for (const TFingering& f : GenerateFingerings(QString::fromUtf8(p.Key)))
            patterns << FretPattern(f);
        const qsizetype earlier = patterns.indexOf(QString::fromUtf8(p.Earlier));
        const qsizetype later = patterns.indexOf(QString::fromUtf8(p.Later));
        ASSERT_GE(earlier, 0) << p.Key;
        EXPECT_TRUE(later < 0 || earlier < later)
            << p.Key << ": " << patterns.join(u", ").toStdString();
    }
    // Every first shape above is what the library plays where it has the chord.
    for (const char* name : {"Fmaj7", "Asus4", "Dsus4", "Esus4"}) {
        const QString key = QString::fromUtf8(name);
        EXPECT_EQ(FretPattern(GenerateFingerings(key).value(0)),
                  FretPattern(BuiltInVariants(key).value(0)))
            << name;
    }
}

TEST(BuiltInVariants, EverySpellingOfALibraryChordFindsItsShapes) {
    const struct {
        const char* Written;
        bool UseH;
        const char* FirstID;
    } cases[] = {
        {"F7M", false, "fmaj7-open"},   {"FM7", false, "fmaj7-open"},
        {"FMaj7", false, "fmaj7-open"}, {"Fj7", false, "fmaj7-open"},
        {"FΔ", false, "fmaj7-open"},    {"FΔ7", false, "fmaj7-open"},
        {"Ami7", false, "am7-open"},    {"Amin7", false, "am7-open"},
        {"A-7", false, "am7-open"},     {"Ami", false, "am-open"},
        {"A-", false, "am-open"},       {"Amin", false, "am-open"},
        {"Asus", false, "asus4-open"},  {"Dsus", false, "dsus4-open"},
        {"Hmi", true, "bm-four"},       {"C7M", false, "cmaj7-open"},
    };
    for (const auto& c : cases) {
        const QString key = ChordKey(QString::fromUtf8(c.Written), c.UseH);
        EXPECT_EQ(BuiltInVariants(key).value(0).ID, QLatin1String(c.FirstID)) << c.Written;
        TFingering f;
        ASSERT_TRUE(ResolveFingering(key, {}, nullptr, f)) << c.Written;
        EXPECT_EQ(f.ID, QLatin1String(c.FirstID)) << c.Written;
    }
    // A chord the library does not have keeps to the generator; a slash bass still filters.
    EXPECT_TRUE(BuiltInVariants(QStringLiteral("F7M/C")).isEmpty() ||
                BuiltInVariants(QStringLiteral("F7M/C")).value(0).BassPitch == 0);
    EXPECT_TRUE(BuiltInVariants(QStringLiteral("Fm7M")).isEmpty());
}

TEST(DefaultVariants, AnOpenShapeLeadsWhereTheLibraryOnlyHasOneUpTheNeck) {
    const struct {
        const char* Key;
        const char* Default;
    } cases[] = {
        {"G/B", "x 2 0 0 0 3"},  {"D/A", "x 0 0 2 3 2"},
        {"A/C#", "x 4 2 2 2 0"}, {"Am", "x 0 2 2 1 0"}, // the library's open shape stays first
        {"D/F#", "2 x 0 2 3 2"},
    };
    for (const auto& c : cases) {
        const QString key = QString::fromUtf8(c.Key);
        const QList<TFingering> variants = DefaultVariants(key);
        ASSERT_FALSE(variants.isEmpty()) << c.Key;
        EXPECT_EQ(FretPattern(variants.front()), QString::fromUtf8(c.Default)) << c.Key;
        TFingering f;
        ASSERT_TRUE(ResolveFingering(key, {}, nullptr, f));
        EXPECT_EQ(f.ID, variants.front().ID) << c.Key;
        // The library's shapes all stay, in their order, and the generator's follow; no
        // pattern is offered twice.
        const QList<TFingering> library = BuiltInVariants(key);
        QStringList ids = IDs(variants);
        QStringList libraryIDs;
        for (const QString& id : ids)
            if (!IsGeneratedID(id))
                libraryIDs << id;
        EXPECT_EQ(libraryIDs, IDs(library)) << c.Key;
        QStringList patterns;
        for (const TFingering& v : variants)
            patterns << FretPattern(v);
        EXPECT_EQ(QSet<QString>(patterns.begin(), patterns.end()).size(), patterns.size());
        EXPECT_GT(variants.size(), library.size()) << c.Key;
        EXPECT_EQ(IDs(AllVariants(key, nullptr)), ids) << c.Key;
    }
    // A stored choice keeps what it names.
    TFingering f;
    ASSERT_TRUE(ResolveFingering(QStringLiteral("G/B"), QStringLiteral("c-major-7"), nullptr, f));
    EXPECT_EQ(FretPattern(f), QLatin1String("7 10 9 7 8 7"));
}
