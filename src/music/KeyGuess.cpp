#include "music/KeyGuess.h"

#include <QSet>

namespace {

// Semitones above the tonic of the notes of the major and the natural minor scale.
constexpr int kMajorScale[] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinorScale[] = {0, 2, 3, 5, 7, 8, 10};

// The third and fifth of a chord above its root, read from its quality: "m" and "dim" are
// minor (not "maj"), "dim" and "b5" lower the fifth, "aug" and "+" raise it, "5" and "sus"
// have no third.
struct TTriad {
    int Third = 4; // -1: none
    int Fifth = 7;
};

bool IsMinorQuality(const QString& suffix) {
    return (suffix.startsWith(u'm') && !suffix.startsWith(QLatin1String("maj"))) ||
           suffix.startsWith(u'-');
}

TTriad TriadOf(const QString& suffix) {
    TTriad t;
    if (IsMinorQuality(suffix) || suffix.startsWith(QLatin1String("dim")) ||
        suffix.startsWith(u'\u00B0') || suffix.startsWith(u'\u00F8'))
        t.Third = 3;
    if (suffix.startsWith(QLatin1String("dim")) || suffix.startsWith(u'\u00B0') ||
        suffix.startsWith(u'\u00F8') || suffix.contains(QLatin1String("b5")))
        t.Fifth = 6;
    else if (suffix.startsWith(QLatin1String("aug")) || suffix.startsWith(u'+') ||
             suffix.contains(QLatin1String("#5")))
        t.Fifth = 8;
    if (suffix.startsWith(u'5') || suffix.contains(QLatin1String("sus")))
        t.Third = -1;
    return t;
}

bool InScale(int tonic, bool minor, int pitch) {
    const int degree = ((pitch - tonic) % 12 + 12) % 12;
    for (const int step : minor ? kMinorScale : kMajorScale)
        if (step == degree)
            return true;
    return false;
}

bool Holds(int tonic, bool minor, const TChordSymbol& chord) {
    const TTriad t = TriadOf(chord.Suffix);
    // The dominant of a minor key is major in practice (E and E7 in A minor).
    if (minor && ((chord.Root - tonic) % 12 + 12) % 12 == 7 && t.Third == 4 && t.Fifth == 7)
        return true;
    return InScale(tonic, minor, chord.Root) &&
           (t.Third < 0 || InScale(tonic, minor, chord.Root + t.Third)) &&
           InScale(tonic, minor, chord.Root + t.Fifth);
}

} // namespace

std::optional<int> GuessKeyFromChords(const QList<TChordSymbol>& chords) {
    if (chords.isEmpty())
        return std::nullopt;
    QList<TChordSymbol> distinct;
    QSet<QString> seen;
    for (const TChordSymbol& chord : chords) {
        const QString id = QString::number(chord.Root) + u':' + chord.Suffix;
        if (!seen.contains(id)) {
            seen.insert(id);
            distinct << chord;
        }
    }
    int bestKey = -1;
    int bestHeld = -1;
    for (const TChordSymbol* tonicChord : {&chords.front(), &chords.back()}) {
        const bool minor = IsMinorQuality(tonicChord->Suffix);
        int held = 0;
        for (const TChordSymbol& chord : std::as_const(distinct))
            held += Holds(tonicChord->Root, minor, chord) ? 1 : 0;
        if (held > bestHeld) {
            bestHeld = held;
            bestKey = minor ? 12 + tonicChord->Root : tonicChord->Root;
        }
    }
    return bestKey;
}
