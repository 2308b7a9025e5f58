// Fingerings on every instrument: what each generated shape sounds, worked out here from the
// tunings written as note names and from the chords' intervals, never from the generator's own
// tables; the ukulele shapes players learn first; the re-entrant bass; custom fingerings kept
// per instrument.
#include "chords/ChordFingeringGenerator.h"
#include "chords/GuitarChords.h"
#include "chords/Instruments.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>

namespace {

int NoteNumber(const QString& name) {
    static const QHash<QString, int> pitches = {{"C", 0},  {"C#", 1}, {"D", 2},   {"Eb", 3},
                                                {"E", 4},  {"F", 5},  {"F#", 6},  {"G", 7},
                                                {"Ab", 8}, {"A", 9},  {"Bb", 10}, {"B", 11}};
    // "F#3": the name, then the octave.
    return pitches.value(name.chopped(1), -1000) + 12 * (name.back().digitValue() + 1);
}

// The instruments as a player tunes them.
const QHash<QString, QString> kTunings = {
    {"guitar", "E2 A2 D3 G3 B3 E4"},
    {"guitar-drop-d", "D2 A2 D3 G3 B3 E4"},
    {"guitar-open-g", "D2 G2 D3 G3 B3 D4"},
    {"guitar-open-d", "D2 A2 D3 F#3 A3 D4"},
    {"guitar-dadgad", "D2 A2 D3 G3 A3 D4"},
    {"guitar7", "D2 G2 B2 D3 G3 B3 D4"},
    {"ukulele", "G4 C4 E4 A4"},
    {"baritone-ukulele", "D3 G3 B3 E4"},
    {"mandolin", "G3 D4 A4 E5"},
};

QList<int> OpenNotes(const TInstrument& instrument) {
    QList<int> notes;
    for (const QString& name : kTunings.value(QLatin1String(instrument.ID)).split(u' '))
        notes << NoteNumber(name);
    return notes;
}

// The notes a chord symbol names: its intervals above the root, whether its fifth may be left
// out, and its bass.
struct TChordNotes {
    QSet<int> Notes;
    int Fifth = -1; // may be missing from a chord of more than three notes
    int Bass = -1;
};

bool ReadChord(const QString& symbol, TChordNotes& chord) {
    if (symbol.isEmpty())
        return false;
    static const QHash<QString, QList<int>> qualities = {
        {"", {0, 4, 7}},        {"m", {0, 3, 7}},         {"7", {0, 4, 7, 10}},
        {"m7", {0, 3, 7, 10}},  {"maj7", {0, 4, 7, 11}},  {"sus2", {0, 2, 7}},
        {"sus4", {0, 5, 7}},    {"dim", {0, 3, 6}},       {"aug", {0, 4, 8}},
        {"6", {0, 4, 7, 9}},    {"m6", {0, 3, 7, 9}},     {"9", {0, 4, 7, 10, 2}},
        {"add9", {0, 4, 7, 2}}, {"7sus4", {0, 5, 7, 10}}, {"m7b5", {0, 3, 6, 10}},
        {"dim7", {0, 3, 6, 9}}, {"m9", {0, 3, 7, 10, 2}}, {"maj9", {0, 4, 7, 11, 2}},
    };
    QString name = symbol;
    QString bassName;
    if (const qsizetype slash = name.indexOf(u'/'); slash > 0) {
        bassName = name.sliced(slash + 1);
        name.truncate(slash);
    }
    const qsizetype rootLength = name.size() > 1 && (name[1] == u'#' || name[1] == u'b') ? 2 : 1;
    const int root = NoteNumber(name.left(rootLength) + u'0') % 12;
    const auto quality = qualities.constFind(name.sliced(rootLength));
    if (root < 0 || quality == qualities.constEnd())
        return false;
    chord = TChordNotes();
    for (const int interval : *quality)
        chord.Notes.insert((root + interval) % 12);
    if (quality->size() > 3 && quality->contains(7))
        chord.Fifth = (root + 7) % 12;
    chord.Bass = bassName.isEmpty() ? root : NoteNumber(bassName + u'0') % 12;
    chord.Notes.insert(chord.Bass);
    return true;
}

// Empty when the shape sounds exactly the chord (every note, the fifth of a larger chord
// excepted, and nothing else) with its bass lowest where the neck allows; else what is wrong.
QString JudgeShape(const TInstrument& instrument, const TFingering& f, const TChordNotes& chord) {
    const QList<int> open = OpenNotes(instrument);
    if (f.Strings != open.size())
        return QStringLiteral("has %1 strings").arg(f.Strings);
    QSet<int> sounded;
    int lowest = 1000;
    for (int s = 0; s < open.size(); ++s) {
        if (f.Frets[s] < 0)
            continue;
        sounded.insert((open[s] + f.Frets[s]) % 12);
        lowest = std::min(lowest, open[s] + f.Frets[s]);
    }
    QSet<int> needed = chord.Notes;
    needed.remove(chord.Fifth);
    if (!chord.Notes.contains(sounded) || !sounded.contains(needed))
        return QStringLiteral("sounds other notes");
    if (!instrument.Reentrant && lowest % 12 != chord.Bass)
        return QStringLiteral("has another bass");
    for (int s = open.size(); s < kMaxStrings; ++s)
        if (f.Frets[s] != -1)
            return QStringLiteral("plays a string it lacks");
    return QString();
}

QString FretText(const TFingering& f) {
    QString text;
    for (int s = 0; s < f.Strings; ++s)
        text += f.Frets[s] < 0 ? QStringLiteral("x") : QString::number(f.Frets[s]);
    return text;
}

const TInstrument& Ukulele() {
    return *FindInstrument(u"ukulele");
}

} // namespace

TEST(InstrumentChords, EveryChordOnEveryInstrumentSoundsExactlyItsNotes) {
    // Chords of real songs, the common and the awkward ones.
    const QStringList chords =
        QStringLiteral(
            "C D E F G A B Am Dm Em Bm F#m C#m Gm Cm Fm Bb Eb Ab F# C# A7 D7 E7 G7 B7 C7 "
            "Am7 Dm7 Em7 Bm7 Cmaj7 Fmaj7 Gmaj7 Dsus4 Asus4 Dsus2 Asus2 Bdim Cdim7 C6 Am6 D9 Cadd9 "
            "Bm7b5 E7sus4 Caug G/B C/G D/F# Am/G F/C Em9 Fmaj9")
            .split(u' ');
    int judged = 0;
    QStringList gaps;
    QStringList inversions;
    for (const TInstrument& instrument : Instruments()) {
        ASSERT_EQ(OpenNotes(instrument).size(), instrument.Strings) << instrument.ID;
        for (const QString& symbol : chords) {
            const QString key = ChordKey(symbol, false);
            TChordNotes chord;
            if (!ReadChord(key, chord))
                continue;
            const QList<TFingering> shapes = GeneratedVariants(key, instrument);
            const QString what = QLatin1String(instrument.ID) + u' ' + key;
            if (shapes.isEmpty())
                gaps << what;
            bool inverted = false;
            for (const TFingering& f : shapes) {
                QString fault = JudgeShape(instrument, f, chord);
                if (fault == QLatin1String("has another bass")) {
                    inverted = true;
                    fault.clear();
                }
                EXPECT_EQ(fault, QString()) << instrument.ID << ' ' << f.ID.toStdString();
                ++judged;
            }
            if (inverted)
                inversions << what;
        }
    }
    EXPECT_GT(judged, 1000);
    EXPECT_EQ(gaps, QStringList());
    // Only where four strings tuned in fifths hold no ninth chord with its root lowest does
    // every note of the chord come in another inversion.
    EXPECT_EQ(inversions, QStringList({QStringLiteral("mandolin Em9")}));
}

TEST(InstrumentChords, UkuleleOpensWithTheShapesPlayersLearn) {
    const struct {
        const char* Key;
        const char* Frets;
    } cases[] = {{"C", "0003"},  {"Am", "2000"}, {"F", "2010"},  {"G", "0232"},
                 {"D", "2220"},  {"Em", "0432"}, {"A", "2100"},  {"Dm", "2210"},
                 {"G7", "0212"}, {"C7", "0001"}, {"A7", "0100"}, {"E7", "1202"}};
    for (const auto& c : cases) {
        const QList<TFingering> shapes = DefaultVariants(QLatin1String(c.Key), Ukulele());
        ASSERT_FALSE(shapes.isEmpty()) << c.Key;
        EXPECT_EQ(FretText(shapes.front()), QLatin1String(c.Frets)) << c.Key;
        EXPECT_EQ(shapes.front().ID,
                  QStringLiteral("gen-ukulele-%1-%2").arg(QLatin1String(c.Key), c.Frets));
        EXPECT_EQ(shapes.front().Instrument, QLatin1String("ukulele"));
        // A stored choice finds the same shape again.
        TFingering again;
        EXPECT_TRUE(
            ResolveFingering(QLatin1String(c.Key), shapes.front().ID, nullptr, again, Ukulele()));
        EXPECT_EQ(again, shapes.front());
    }
    // A ukulele choice on a guitar book (made before the book changed instruments) gives the
    // guitar's default, never the ukulele's shape.
    TFingering f;
    ASSERT_TRUE(
        ResolveFingering(QStringLiteral("Am"), QStringLiteral("gen-ukulele-Am-2000"), nullptr, f));
    EXPECT_EQ(f.ID, QLatin1String("am-open"));
}

TEST(InstrumentChords, OnlyTheReentrantNeckMayPlaceAnotherNoteLowest) {
    // Am 2000 on the ukulele sounds A C E A with C lowest, the shape everyone plays; the
    // baritone ukulele, tuned in order, keeps the root lowest on every shape.
    const QList<TFingering> ukulele = GeneratedVariants(QStringLiteral("Am"), Ukulele());
    ASSERT_FALSE(ukulele.isEmpty());
    EXPECT_EQ(ukulele.front().BassPitch, 0);
    // ... which no caption names: on the ukulele the shape is the chord.
    EXPECT_EQ(DiagramCaption(QStringLiteral("Am"), ukulele.front(), false, true),
              QLatin1String("Am"));
    const TInstrument& baritone = *FindInstrument(u"baritone-ukulele");
    const QList<TFingering> shapes = GeneratedVariants(QStringLiteral("Am"), baritone);
    ASSERT_FALSE(shapes.isEmpty());
    for (const TFingering& f : shapes)
        EXPECT_EQ(f.BassPitch, 9) << f.ID.toStdString();
    // A slash chord on the ukulele still sounds its bass note.
    for (const TFingering& f : GeneratedVariants(QStringLiteral("C/E"), Ukulele()))
        EXPECT_TRUE(FretText(f).size() == 4 && JudgeShape(Ukulele(), f,
                                                          [] {
                                                              TChordNotes c;
                                                              ReadChord(QStringLiteral("C/E"), c);
                                                              return c;
                                                          }()) == QString())
            << f.ID.toStdString();
}

TEST(InstrumentChords, GuitarAnswersNameNoInstrument) {
    for (const TFingering& f : GeneratedVariants(QStringLiteral("Gsus2"))) {
        EXPECT_TRUE(f.Instrument.isEmpty());
        EXPECT_EQ(f.Strings, 6);
        EXPECT_FALSE(f.ID.startsWith(QLatin1String("gen-guitar")));
    }
    EXPECT_EQ(GeneratedVariants(QStringLiteral("Gsus2"), GuitarInstrument()),
              GenerateFingerings(QStringLiteral("Gsus2")));
}

TEST(InstrumentChords, CustomUkuleleFingeringIsOfferedOnlyOnTheUkulele) {
    TJson custom = TJson::object();
    const TFingering own = MakeFingering(QStringLiteral("custom-uke"), QStringLiteral("Am"),
                                         TFretArray{2, 0, 0, 3}, 0, 0, 3, Ukulele());
    StoreCustomFingering(custom, QStringLiteral("Am"), own);
    const TJson stored = custom["Am"][0]; // a copy: the array grows below
    EXPECT_EQ(stored["instrument"], "ukulele");
    EXPECT_EQ(stored["frets"].size(), 4u);

    const auto has = [&](const TInstrument& instrument) {
        for (const TFingering& f : AllVariants(QStringLiteral("Am"), &custom, instrument))
            if (f.ID == own.ID)
                return true;
        return false;
    };
    EXPECT_TRUE(has(Ukulele()));
    EXPECT_FALSE(has(GuitarInstrument()));
    EXPECT_FALSE(has(*FindInstrument(u"baritone-ukulele")));
    TFingering read;
    ASSERT_TRUE(TryReadCustomFingering(QStringLiteral("Am"), stored, read, Ukulele()));
    EXPECT_EQ(read, own);

    // A guitar record beside it is still the guitar's, and written as before.
    const TFingering guitar = MakeFingering(QStringLiteral("custom-g"), QStringLiteral("Am"),
                                            {-1, 0, 2, 2, 1, 0}, 0, 0, 5);
    StoreCustomFingering(custom, QStringLiteral("Am"), guitar);
    EXPECT_FALSE(custom["Am"][1].contains("instrument"));
    EXPECT_TRUE(TryReadCustomFingering(QStringLiteral("Am"), custom["Am"][1], read));
    EXPECT_FALSE(TryReadCustomFingering(QStringLiteral("Am"), custom["Am"][1], read, Ukulele()));
    // A record of an instrument this program does not know is offered nowhere.
    TJson unknown = stored;
    unknown["instrument"] = "banjo";
    for (const TInstrument& instrument : Instruments())
        EXPECT_FALSE(TryReadCustomFingering(QStringLiteral("Am"), unknown, read, instrument));
}
