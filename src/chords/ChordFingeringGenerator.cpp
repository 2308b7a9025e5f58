#include "chords/ChordFingeringGenerator.h"

#include "chords/BoundedCache.h"
#include "chords/ChordSpelling.h"

#include <algorithm>
#include <bit>
#include <tuple>
#include <vector>

namespace {

constexpr int kMuted = -1;
constexpr int kHighestFret = 12; // windows reach up to this fret
constexpr int kMaxFingers = 4;
constexpr int kMinSounding = 3;
// The bass is played on one of the three low strings: a chord that starts on the G string
// sounds thin and is not what a songbook means by the chord. A re-entrant neck has no string
// that is always its lowest note, so there the rule does not apply.
constexpr int kLowestBassString = 2;
constexpr qsizetype kMaxVariants = 6;
// Longer keys are no chord anyone writes; they are refused unread and never kept.
constexpr qsizetype kMaxKeyLength = 48;

bool Has(std::uint16_t set, int pitch) {
    return (set >> pitch) & 1u;
}

// The notes a voicing must sound. Where the bass need not be lowest (a re-entrant neck, or a
// chord no hand plays with its bass lowest) it must still be heard somewhere.
std::uint16_t RequiredNotes(bool bassLowest, const TChordSpelling& chord) {
    return bassLowest ? chord.Required : std::uint16_t(chord.Required | (1u << chord.Bass));
}

// The pitch class of the lowest note sounding, or -1 when no string sounds.
int LowestNotePitch(const TInstrument& instrument, const TFretArray& frets) {
    int lowest = -1;
    for (int s = 0; s < instrument.Strings; ++s)
        if (frets[s] >= 0 && (lowest < 0 || instrument.Tuning[s] + frets[s] < lowest))
            lowest = instrument.Tuning[s] + frets[s];
    return lowest < 0 ? -1 : lowest % 12;
}

// A voicing that passed every check, with what the ranking looks at.
struct TVoicing {
    TFretArray Frets{};
    int Fingers = 0;
    int BarreFret = 0;
    int BarreFrom = 0;
    int BarreTo = 5;
    int Muted = 0;
    int InnerMuted = 0; // muted strings with sounding strings on both sides
    int Position = 0;   // lowest pressed fret, 0 when no string is pressed
    bool Open = false;  // fits the first four frets
    bool FullBarre = false;
    bool Cluster = false; // the note right above the bass is a sus, sixth or added note
};

// Better first: open position; no full barre; a hand not spread over all four fingers (F at
// 1 0 2 2 1 0 sounds six strings but is no shape anyone plays); no string to damp between
// sounding ones; more strings; a clean interval over the bass; then fewer fingers and lower
// position. So the shapes guitarists learn come first (Cadd9 x32030, Fmaj7 xx3210, Asus4
// x02230, Esus4 022200); the frets themselves settle the rest, so the order never varies.
bool Better(const TVoicing& a, const TVoicing& b) {
    const auto rank = [](const TVoicing& v) {
        return std::tuple(!v.Open, v.FullBarre, v.Fingers >= kMaxFingers, v.InnerMuted, v.Muted,
                          v.Cluster, v.Fingers, v.Position);
    };
    if (rank(a) != rank(b))
        return rank(a) < rank(b);
    return a.Frets < b.Frets;
}

// Fingers a voicing needs. A barre at the lowest pressed fret counts as one finger when two or
// more strings are pressed there and every string between them is pressed too (an open or
// muted string under the barre would sound the barre's fret).
void CountFingers(TVoicing& v, int strings) {
    int pressed = 0;
    int lowest = 99;
    for (const int fret : v.Frets) {
        if (fret > 0) {
            ++pressed;
            lowest = std::min(lowest, fret);
        }
    }
    v.Fingers = pressed;
    v.Position = pressed > 0 ? lowest : 0;
    if (pressed < 2)
        return;
    int from = -1;
    int to = -1;
    int atLowest = 0;
    for (int s = 0; s < strings; ++s) {
        if (v.Frets[s] == lowest) {
            from = from < 0 ? s : from;
            to = s;
            ++atLowest;
        }
    }
    if (atLowest < 2)
        return;
    for (int s = from; s <= to; ++s)
        if (v.Frets[s] < lowest)
            return;
    v.Fingers = 1 + pressed - atLowest;
    v.BarreFret = lowest;
    v.BarreFrom = from;
    v.BarreTo = to;
}

// The checks every kept voicing passes, for frets found by the search or read from an ID.
// bassLowest: the bass is the lowest note, played on one of the three low strings.
bool Accept(const TInstrument& instrument, const TChordSpelling& chord, const TFretArray& frets,
            bool bassLowest, TVoicing& v) {
    const int strings = instrument.Strings;
    int lowestString = -1;
    int secondPitch = -1;
    int muted = 0;
    int innerMuted = 0;
    std::uint16_t sounded = 0;
    int lowestPressed = 99;
    int highest = 0;
    for (int s = 0; s < kMaxStrings; ++s) {
        const int fret = frets[s];
        if (s >= strings) {
            if (fret != kMuted)
                return false;
            continue;
        }
        if (fret < 0) {
            ++muted;
            if (lowestString >= 0) {
                // The finger on the string below leans over to damp it; nothing damps a string
                // between open ones.
                if (frets[s - 1] <= 0)
                    return false;
                ++innerMuted;
            }
            continue;
        }
        if (fret > kHighestFret)
            return false;
        const int pitch = StringPitch(instrument, s, fret);
        if (!Has(chord.Allowed, pitch))
            return false;
        if (lowestString < 0) {
            if (bassLowest && (pitch != chord.Bass || s > kLowestBassString))
                return false;
            lowestString = s;
        } else if (secondPitch < 0) {
            secondPitch = pitch;
        }
        sounded |= std::uint16_t(1u << pitch);
        if (fret > 0)
            lowestPressed = std::min(lowestPressed, fret);
        highest = std::max(highest, fret);
    }
    if (strings - muted < kMinSounding || innerMuted > 1 ||
        (sounded & RequiredNotes(bassLowest, chord)) != RequiredNotes(bassLowest, chord))
        return false;
    if (lowestPressed != 99 && highest - lowestPressed >= instrument.WindowFrets)
        return false;
    // A string pressed high may sound above an open string after it (D at 10 0 0 7 7 10 has A
    // lowest, and sounds as D/A): the bass is the lowest note, wherever it is played.
    if (bassLowest && LowestNotePitch(instrument, frets) != chord.Bass)
        return false;
    v = TVoicing{};
    v.Frets = frets;
    v.BarreTo = strings - 1;
    v.Muted = muted;
    // Only a gap in the middle asks the hand to damp a string while strumming across it; the
    // top strings left out (x3201x) are simply not struck.
    int highestSounding = strings - 1;
    while (frets[highestSounding] < 0)
        --highestSounding;
    for (int s = lowestString + 1; s < highestSounding; ++s)
        v.InnerMuted += frets[s] < 0 ? 1 : 0;
    v.Open = highest <= instrument.WindowFrets;
    v.Cluster = !Has(chord.Core, secondPitch) && secondPitch != chord.Bass;
    CountFingers(v, strings);
    v.FullBarre = v.BarreFret > 0 && v.BarreTo - v.BarreFrom >= std::min(4, strings - 1);
    return v.Fingers <= kMaxFingers;
}

// Depth-first over the strings of one window (frets window .. window + 3, open strings too),
// pruned as soon as the remaining strings can no longer complete a voicing.
class TVoicingSearch {
public:
    TVoicingSearch(const TInstrument& instrument, const TChordSpelling& chord, bool bassLowest,
                   std::vector<TVoicing>& found)
        : FInstrument(instrument), FChord(chord), FFound(found), FBassLowest(bassLowest),
          FRequired(RequiredNotes(bassLowest, chord)) {}

    /// The windows whose every fret lies within the first twelve.
    void Run() { RunWindows(1, LastLowWindow()); }
    /// The windows that start above those but still below the twelfth fret; a window's frets
    /// stay within the twelfth.
    void RunHigher() { RunWindows(LastLowWindow() + 1, kHighestFret); }
    /// Every window, the low ones and the higher ones.
    void RunAll() { RunWindows(1, kHighestFret); }

private:
    int LastLowWindow() const { return kHighestFret - FInstrument.WindowFrets + 1; }
    void RunWindows(int firstWindow, int lastWindow) {
        for (FWindow = firstWindow; FWindow <= lastWindow; ++FWindow)
            Visit(0, false, 0, 0, 0);
    }

    // string: the next string to choose; started: a lower string sounds; innerMuted: muted
    // strings above the lowest sounding one; sounding: strings that sound; sounded: the notes.
    void Visit(int string, bool started, int innerMuted, int sounding, std::uint16_t sounded) {
        const int left = FInstrument.Strings - string;
        const int missing = std::popcount(unsigned(FRequired & ~sounded));
        if (missing > left || sounding + left < kMinSounding)
            return;
        if (left == 0) {
            Finish();
            return;
        }
        const bool bassRule = FBassLowest;
        if (bassRule && !started && string > kLowestBassString)
            return;
        if (!started || (innerMuted == 0 && FFrets[string - 1] > 0)) {
            FFrets[string] = kMuted;
            Visit(string + 1, started, innerMuted + (started ? 1 : 0), sounding, sounded);
        }
        // Each voicing belongs to the window of its lowest pressed fret, so no two windows find
        // the same one; all-open voicings belong to the first.
        const auto tryFret = [&](int fret) {
            const int pitch = StringPitch(FInstrument, string, fret);
            if (!Has(FChord.Allowed, pitch) || (bassRule && !started && pitch != FChord.Bass))
                return;
            FFrets[string] = fret;
            Visit(string + 1, true, innerMuted, sounding + 1,
                  std::uint16_t(sounded | (1u << pitch)));
        };
        tryFret(0);
        for (int fret = FWindow; fret < FWindow + FInstrument.WindowFrets && fret <= kHighestFret;
             ++fret)
            tryFret(fret);
    }

    void Finish() {
        int lowestPressed = 99;
        for (const int fret : FFrets)
            if (fret > 0)
                lowestPressed = std::min(lowestPressed, fret);
        if (lowestPressed == 99 ? FWindow != 1 : lowestPressed != FWindow)
            return;
        TVoicing v;
        if (Accept(FInstrument, FChord, FFrets, FBassLowest, v))
            FFound.push_back(v);
    }

    const TInstrument& FInstrument;
    const TChordSpelling& FChord;
    std::vector<TVoicing>& FFound;
    bool FBassLowest;
    std::uint16_t FRequired;
    TFretArray FFrets{};
    int FWindow = 1;
};

// The frets as an ID writes them: "3x0013", or with dots between when a fret has two digits
// ("x.10.12.12.11.x"), so that every pattern has one spelling.
QString FretsText(const TFretArray& frets, int strings) {
    const bool wide = std::any_of(frets.begin(), frets.end(), [](int f) { return f >= 10; });
    QString text;
    for (int s = 0; s < strings; ++s) {
        if (wide && s > 0)
            text += u'.';
        text += frets[s] < 0 ? QStringLiteral("x") : QString::number(frets[s]);
    }
    return text;
}

// The frets an ID's tail names; false for any other text.
bool ReadFretsText(QStringView text, int strings, TFretArray& frets) {
    const bool wide = text.contains(u'.');
    const QList<QStringView> parts = wide ? text.split(u'.') : QList<QStringView>();
    if (wide ? parts.size() != strings : text.size() != strings)
        return false;
    for (int s = 0; s < strings; ++s) {
        const QStringView part = wide ? parts[s] : text.sliced(s, 1);
        if (part == u"x") {
            frets[s] = kMuted;
            continue;
        }
        bool ok = false;
        frets[s] = part.toInt(&ok);
        if (!ok || part.size() > 2 || frets[s] < 0)
            return false;
    }
    return FretsText(frets, strings) == text; // exactly one spelling per pattern
}

// "gen-Am-": the guitar's IDs name no instrument, as they always did; "gen-ukulele-Am-".
QString IDPrefix(const TInstrument& instrument, const QString& key) {
    QString prefix = QLatin1String(kGeneratedIDPrefix);
    if (&instrument != &GuitarInstrument())
        prefix += QString::fromLatin1(instrument.ID) + u'-';
    return prefix + key + u'-';
}

TFingering ToFingering(const TInstrument& instrument, const QString& key, const TVoicing& v) {
    return MakeFingering(IDPrefix(instrument, key) + FretsText(v.Frets, instrument.Strings), key,
                         v.Frets, v.BarreFret, v.BarreFrom, v.BarreTo, instrument);
}

// The shapes every ukulele player learns first, which lead the ukulele's answers.
struct TKnownShape {
    const char* Key;
    TFretArray Frets;
};
const TKnownShape kUkuleleShapes[] = {
    {"C", {0, 0, 0, 3}},  {"Am", {2, 0, 0, 0}}, {"F", {2, 0, 1, 0}},  {"G", {0, 2, 3, 2}},
    {"D", {2, 2, 2, 0}},  {"Em", {0, 4, 3, 2}}, {"A", {2, 1, 0, 0}},  {"Dm", {2, 2, 1, 0}},
    {"G7", {0, 2, 1, 2}}, {"C7", {0, 0, 0, 1}}, {"A7", {0, 1, 0, 0}}, {"E7", {1, 2, 0, 2}},
};

// Moves a known shape of the key to the front (adding it when the search ranked it lower).
void PutKnownShapeFirst(const TInstrument& instrument, const TChordSpelling& chord,
                        const QString& key, std::vector<TVoicing>& found) {
    if (QLatin1String(instrument.ID) != QLatin1String("ukulele"))
        return;
    for (const TKnownShape& shape : kUkuleleShapes) {
        TVoicing v;
        if (key != QLatin1String(shape.Key) ||
            !Accept(instrument, chord, shape.Frets, !instrument.Reentrant, v))
            continue;
        std::erase_if(found, [&](const TVoicing& other) { return other.Frets == v.Frets; });
        found.insert(found.begin(), v);
    }
}

} // namespace

QList<TFingering> GenerateFingerings(const QString& key, const TInstrument& instrument) {
    if (key.size() > kMaxKeyLength)
        return {};
    TChordSpelling chord;
    if (!SpellChord(key, chord))
        return {};
    std::vector<TVoicing> found;
    TVoicingSearch search(instrument, chord, !instrument.Reentrant, found);
    search.Run();
    // A chord no hand finds low on the neck (D/C on the baritone ukulele, B/E on the mandolin)
    // is looked for where the window no longer fits below the twelfth fret; a chord found low
    // keeps what it always had.
    if (found.empty())
        search.RunHigher();
    // Four strings tuned in fifths cannot hold a ninth chord with its root lowest (Em9 on the
    // mandolin): rather than no diagram, every note of the chord in another inversion.
    if (found.empty() && !instrument.Reentrant)
        TVoicingSearch(instrument, chord, false, found).RunAll();
    const auto end = found.begin() + std::min<std::ptrdiff_t>(found.size(), kMaxVariants);
    std::partial_sort(found.begin(), end, found.end(), Better);
    found.erase(end, found.end());
    PutKnownShapeFirst(instrument, chord, key, found);
    if (qsizetype(found.size()) > kMaxVariants)
        found.resize(kMaxVariants);
    QList<TFingering> variants;
    for (const TVoicing& v : found)
        variants << ToFingering(instrument, key, v);
    return variants;
}

bool IsGeneratedID(const QString& id) {
    return id.startsWith(QLatin1String(kGeneratedIDPrefix));
}

QList<TFingering> GeneratedVariants(const QString& key, const TInstrument& instrument) {
    if (key.size() > kMaxKeyLength)
        return {}; // not kept either
    static TBoundedCache<QList<TFingering>> known;
    // A chord key never holds a line break, so the two parts cannot run together.
    return known.Get(QString::fromLatin1(instrument.ID) + u'\n' + key,
                     [&] { return GenerateFingerings(key, instrument); });
}

bool GeneratedFingeringByID(const QString& key, const QString& id, TFingering& result,
                            const TInstrument& instrument) {
    const QString prefix = IDPrefix(instrument, key);
    TFretArray frets;
    TChordSpelling chord;
    TVoicing v;
    if (!id.startsWith(prefix) ||
        !ReadFretsText(QStringView(id).sliced(prefix.size()), instrument.Strings, frets) ||
        !SpellChord(key, chord))
        return false;
    if (Accept(instrument, chord, frets, !instrument.Reentrant, v)) {
        result = ToFingering(instrument, key, v);
        return true;
    }
    // A shape found only where the strict search found nothing stands among the chord's answers.
    for (const TFingering& f : GeneratedVariants(key, instrument)) {
        if (f.ID == id) {
            result = f;
            return true;
        }
    }
    return false;
}
