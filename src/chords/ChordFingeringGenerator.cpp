#include "chords/ChordFingeringGenerator.h"

#include "chords/BoundedCache.h"
#include "chords/ChordSpelling.h"

#include <algorithm>
#include <bit>
#include <tuple>
#include <vector>

namespace {

constexpr int kMuted = -1;
constexpr int kWindowFrets = 4;  // a hand spans four frets
constexpr int kHighestFret = 12; // windows reach up to this fret
constexpr int kMaxFingers = 4;
constexpr int kMinSounding = 3;
// The bass is played on one of the three low strings: a chord that starts on the G string
// sounds thin and is not what a songbook means by the chord.
constexpr int kLowestBassString = 2;
constexpr qsizetype kMaxVariants = 6;
// Longer keys are no chord anyone writes; they are refused unread and never kept.
constexpr qsizetype kMaxKeyLength = 48;

int PitchOf(int string, int fret) {
    return (kOpenStringPitches[string] + fret) % 12;
}

bool Has(std::uint16_t set, int pitch) {
    return (set >> pitch) & 1u;
}

// A voicing that passed every check, with what the ranking looks at.
struct TVoicing {
    TFretArray Frets{};
    int Fingers = 0;
    int BarreFret = 0;
    int BarreFrom = 0;
    int BarreTo = 5;
    int Muted = 0;
    int InnerMuted = 0; // muted strings between sounding ones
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
void CountFingers(TVoicing& v) {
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
    for (int s = 0; s < 6; ++s) {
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
bool Accept(const TChordSpelling& chord, const TFretArray& frets, TVoicing& v) {
    int lowestString = -1;
    int secondPitch = -1;
    int muted = 0;
    int innerMuted = 0;
    std::uint16_t sounded = 0;
    int lowestPressed = 99;
    int highest = 0;
    for (int s = 0; s < 6; ++s) {
        const int fret = frets[s];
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
        const int pitch = PitchOf(s, fret);
        if (!Has(chord.Allowed, pitch))
            return false;
        if (lowestString < 0) {
            if (pitch != chord.Bass || s > kLowestBassString)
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
    if (6 - muted < kMinSounding || innerMuted > 1 || (sounded & chord.Required) != chord.Required)
        return false;
    if (lowestPressed != 99 && highest - lowestPressed >= kWindowFrets)
        return false;
    v = TVoicing{};
    v.Frets = frets;
    v.Muted = muted;
    v.InnerMuted = innerMuted;
    v.Open = highest <= kWindowFrets;
    v.Cluster = !Has(chord.Core, secondPitch) && secondPitch != chord.Bass;
    CountFingers(v);
    v.FullBarre = v.BarreFret > 0 && v.BarreTo - v.BarreFrom >= 4;
    return v.Fingers <= kMaxFingers;
}

// Depth-first over the strings of one window (frets window .. window + 3, open strings too),
// pruned as soon as the remaining strings can no longer complete a voicing.
class TVoicingSearch {
public:
    TVoicingSearch(const TChordSpelling& chord, std::vector<TVoicing>& found)
        : FChord(chord), FFound(found) {}

    void Run() {
        for (FWindow = 1; FWindow + kWindowFrets - 1 <= kHighestFret; ++FWindow)
            Visit(0, false, 0, 0, 0);
    }

private:
    // string: the next string to choose; started: a lower string sounds; innerMuted: muted
    // strings above the lowest sounding one; sounding: strings that sound; sounded: the notes.
    void Visit(int string, bool started, int innerMuted, int sounding, std::uint16_t sounded) {
        const int left = 6 - string;
        const int missing = std::popcount(unsigned(FChord.Required & ~sounded));
        if (missing > left || sounding + left < kMinSounding)
            return;
        if (string == 6) {
            Finish();
            return;
        }
        if (!started && string > kLowestBassString)
            return;
        if (!started || (innerMuted == 0 && FFrets[string - 1] > 0)) {
            FFrets[string] = kMuted;
            Visit(string + 1, started, innerMuted + (started ? 1 : 0), sounding, sounded);
        }
        // Each voicing belongs to the window of its lowest pressed fret, so no two windows find
        // the same one; all-open voicings belong to the first.
        const auto tryFret = [&](int fret) {
            const int pitch = PitchOf(string, fret);
            if (!Has(FChord.Allowed, pitch) || (!started && pitch != FChord.Bass))
                return;
            FFrets[string] = fret;
            Visit(string + 1, true, innerMuted, sounding + 1,
                  std::uint16_t(sounded | (1u << pitch)));
        };
        tryFret(0);
        for (int fret = FWindow; fret < FWindow + kWindowFrets; ++fret)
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
        if (Accept(FChord, FFrets, v))
            FFound.push_back(v);
    }

    const TChordSpelling& FChord;
    std::vector<TVoicing>& FFound;
    TFretArray FFrets{};
    int FWindow = 1;
};

// The frets as an ID writes them: "3x0013", or with dots between when a fret has two digits
// ("x.10.12.12.11.x"), so that every pattern has one spelling.
QString FretsText(const TFretArray& frets) {
    const bool wide = std::any_of(frets.begin(), frets.end(), [](int f) { return f >= 10; });
    QString text;
    for (int s = 0; s < 6; ++s) {
        if (wide && s > 0)
            text += u'.';
        text += frets[s] < 0 ? QStringLiteral("x") : QString::number(frets[s]);
    }
    return text;
}

// The frets an ID's tail names; false for any other text.
bool ReadFretsText(QStringView text, TFretArray& frets) {
    const bool wide = text.contains(u'.');
    const QList<QStringView> parts = wide ? text.split(u'.') : QList<QStringView>();
    if (wide ? parts.size() != 6 : text.size() != 6)
        return false;
    for (int s = 0; s < 6; ++s) {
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
    return FretsText(frets) == text; // exactly one spelling per pattern
}

QString IDPrefix(const QString& key) {
    return QLatin1String(kGeneratedIDPrefix) + key + u'-';
}

TFingering ToFingering(const QString& key, const TVoicing& v) {
    return MakeFingering(IDPrefix(key) + FretsText(v.Frets), key, v.Frets, v.BarreFret, v.BarreFrom,
                         v.BarreTo);
}

} // namespace

QList<TFingering> GenerateFingerings(const QString& key) {
    if (key.size() > kMaxKeyLength)
        return {};
    TChordSpelling chord;
    if (!SpellChord(key, chord))
        return {};
    std::vector<TVoicing> found;
    TVoicingSearch(chord, found).Run();
    const auto end = found.begin() + std::min<std::ptrdiff_t>(found.size(), kMaxVariants);
    std::partial_sort(found.begin(), end, found.end(), Better);
    QList<TFingering> variants;
    for (auto it = found.begin(); it != end; ++it)
        variants << ToFingering(key, *it);
    return variants;
}

bool IsGeneratedID(const QString& id) {
    return id.startsWith(QLatin1String(kGeneratedIDPrefix));
}

QList<TFingering> GeneratedVariants(const QString& key) {
    if (key.size() > kMaxKeyLength)
        return {}; // not kept either
    static TBoundedCache<QList<TFingering>> known;
    return known.Get(key, [&] { return GenerateFingerings(key); });
}

bool GeneratedFingeringByID(const QString& key, const QString& id, TFingering& result) {
    const QString prefix = IDPrefix(key);
    TFretArray frets;
    TChordSpelling chord;
    TVoicing v;
    if (!id.startsWith(prefix) || !ReadFretsText(QStringView(id).sliced(prefix.size()), frets) ||
        !SpellChord(key, chord) || !Accept(chord, frets, v))
        return false;
    result = ToFingering(key, v);
    return true;
}
