/*
 * Builds fingering records from fret lists and reduces chord symbols to canonical keys. The
 * MakeFingering overloads end in the one that takes an instrument, which checks the frets before
 * it derives the bass and the top fret of the diagram. A song's chords run from CollectSongChords
 * through ChordKey, which cuts the symbol at its slash, reads both sides with ParseRoot and joins
 * the respelled names again. Nothing is kept between calls.
 */
#include "chords/GuitarChords.h"

#include "music/ChordMarks.h"
#include "music/MusicTheory.h"
#include "platform/AppError.h"

#include <QSet>

#include <algorithm>

namespace {

// Indexed by pitch class. Stored choices and custom fingerings are filed under these spellings, so
// changing one would orphan them.
constexpr std::array<const char*, 12> kCanonicalNames = {"C",  "C#", "D",  "Eb", "E",  "F",
                                                         "F#", "G",  "Ab", "A",  "Bb", "B"};

// Trims what the chord readers treat as blank: spaces and control characters at both ends.
QStringView TrimBlank(QStringView s) {
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && s[from].unicode() <= 0x20)
        ++from;
    while (to > from && s[to - 1].unicode() <= 0x20)
        --to;
    return s.sliced(from, to - from);
}

// Matches the whole suffix only: "min7" becomes "m7", but "min9" stays, so "Amin9" and "Am9" have
// different keys.
QString NormalizedQuality(const QString& suffix) {
    if (suffix == QLatin1String("min"))
        return QStringLiteral("m");
    if (suffix == QLatin1String("min7"))
        return QStringLiteral("m7");
    if (suffix == QLatin1String("M7"))
        return QStringLiteral("maj7");
    return suffix;
}

} // namespace

TFingering MakeFingering(const QString& id, const QString& chord, std::span<const int> frets,
                         int barreFret, int barreFrom, int barreTo) {
    return MakeFingering(id, chord, frets, barreFret, barreFrom, barreTo, GuitarInstrument());
}

TFingering MakeFingering(const QString& id, const QString& chord, std::span<const int> frets,
                         int barreFret, int barreFrom, int barreTo, const TInstrument& instrument) {
    const int strings = instrument.Strings;
    // A whole fret array fits when the strings the instrument lacks are not played.
    const bool fits =
        int(frets.size()) == strings ||
        (int(frets.size()) == kMaxStrings &&
         std::all_of(frets.begin() + strings, frets.end(), [](int f) { return f == -1; }));
    if (!fits)
        throw EAppError(&instrument == &GuitarInstrument()
                            ? QStringLiteral("Six strings required")
                            : QStringLiteral("String count does not match the instrument"));
    TFingering f;
    f.ID = id;
    f.Chord = chord;
    std::copy(frets.begin(), frets.begin() + strings, f.Frets.begin());
    f.Strings = strings;
    // The guitar is recognised by address, so a copy of its TInstrument would count as another
    // instrument here.
    if (&instrument != &GuitarInstrument())
        f.Instrument = QLatin1String(instrument.ID);
    f.BarreFret = barreFret;
    f.BarreFrom = barreFrom;
    f.BarreTo = barreTo;

    // The bass is the lowest note that sounds: on a re-entrant neck not always the first string.
    f.BassPitch = -1;
    // Higher than any real note; when no string sounds, BassPitch stays -1.
    int bassNote = 999;
    for (int s = 0; s < strings; ++s) {
        if (f.Frets[s] >= 0 && instrument.Tuning[s] + f.Frets[s] < bassNote) {
            bassNote = instrument.Tuning[s] + f.Frets[s];
            f.BassPitch = bassNote % 12;
        }
    }
    int maxFret = 0;
    int minPressed = 99;
    // Runs over the unused entries too, whose -1 neither raises maxFret nor counts as pressed.
    for (const int fret : f.Frets) {
        maxFret = std::max(maxFret, fret);
        if (fret > 0)
            minPressed = std::min(minPressed, fret);
    }
    // Shapes within the first five frets are drawn from fret 1. For 5 7 7 6 5 5 the highest fret
    // is 7, so the diagram starts at 5; open strings don't pull it down.
    f.FirstFret = maxFret <= 5 ? 1 : minPressed;
    return f;
}

TFingering MakeFingering(const QString& id, const QString& chord, std::initializer_list<int> frets,
                         int barreFret, int barreFrom, int barreTo) {
    return MakeFingering(id, chord, std::span<const int>(frets.begin(), frets.size()), barreFret,
                         barreFrom, barreTo);
}

bool IsFullBarre(const TFingering& f) {
    // The difference is one less than the strings covered: 4 means five strings of six, and on
    // four strings the limit drops to 3.
    return f.BarreFret > 0 && f.BarreTo - f.BarreFrom >= std::min(4, f.Strings - 1);
}

QString ChordPitchName(int pitch, bool useH) {
    // In C++ -1 % 12 is -1, so 12 is added before the second reduction, giving 11.
    const int p = ((pitch % 12) + 12) % 12;
    if (useH && p == 10)
        return QStringLiteral("B");
    if (useH && p == 11)
        return QStringLiteral("H");
    return QLatin1String(kCanonicalNames[p]);
}

// Accidentals are taken greedily: "Cb5" reads as Cb (11) with rest "5", not as C with a flat
// fifth. On -1 `rest` is left untouched.
int ParseRoot(QStringView text, QString* rest) {
    if (text.isEmpty())
        return -1;
    static constexpr int kLetterPitch[] = {9, 11, 0, 2, 4, 5, 7}; // A..G
    const char16_t first = text[0].unicode();
    if (first < u'A' || first > u'G')
        return -1;
    int pitch = kLetterPitch[first - u'A'];
    qsizetype i = 1;
    for (; i < text.size(); ++i) {
        // Kept within 0..11 at every step, so no run of accidentals can overflow the sum.
        if (text[i] == u'#')
            pitch = (pitch + 1) % 12;
        else if (text[i] == u'b')
            pitch = (pitch + 11) % 12;
        else
            break;
    }
    if (rest)
        *rest = text.sliced(i).toString();
    return pitch;
}

qsizetype SlashBassPosition(QStringView symbol) {
    for (qsizetype i = 0; i < symbol.size(); ++i) {
        if (symbol[i] != u'/')
            continue;
        // In "C6/9/E" the first slash is passed over and position 4 is returned.
        const bool sixNine =
            i > 0 && symbol[i - 1] == u'6' && symbol.sliced(i + 1).startsWith(u'9');
        if (!sixNine)
            return i;
    }
    return -1;
}

QString ChordKey(const QString& symbol, bool useH) {
    QString s = TrimBlank(symbol).toString();
    // Must precede ParseRoot, which refuses H and reads a plain B as 11.
    if (useH)
        s = ConvertSlashChordNotation(s, true, false);

    QString bassSuffix;
    const qsizetype slash = SlashBassPosition(s);
    if (slash >= 0) {
        QString afterNote;
        const int bass = ParseRoot(QStringView(s).sliced(slash + 1), &afterNote);
        // The bass must be a bare note: "C/" and "C/Gm" both give an empty key.
        if (bass < 0 || !afterNote.isEmpty())
            return QString();
        bassSuffix = u'/' + ChordPitchName(bass, false);
        s.truncate(slash);
    }
    QString quality;
    const int root = ParseRoot(s, &quality);
    if (root < 0)
        return QString();
    // The quality isn't checked, only respelled: "Dbmin7/G#" becomes "C#m7/Ab".
    return ChordPitchName(root, false) + NormalizedQuality(quality) + bassSuffix;
}

QString DisplayChordName(const QString& key, bool useH) {
    return useH ? ConvertSlashChordNotation(key, false, true) : key;
}

void CollectSongChords(const QString& lyrics, bool useH, QStringList& names, QStringList& keys) {
    names.clear();
    keys.clear();
    QSet<QString> seen;
    const QStringView text(lyrics);
    ForEachChordMark(text, [&](qsizetype open, qsizetype close) {
        // Annotations and marks that are no chords get no diagram.
        const QStringView mark = text.sliced(open + 1, close - open - 1);
        if (ChordMarkKind(mark, useH) != TMarkKind::Chord)
            return;
        const QString chord = MarkChordSymbol(mark);
        QString key = ChordKey(chord, useH);
        // Real keys start with A to G, so the "?" keeps unreadable chords from colliding with
        // them.
        if (key.isEmpty())
            key = u'?' + chord;
        // Compared by key, so Bb after A# adds nothing and the name stays "A#". Both lists grow
        // together, keeping their indexes paired.
        if (seen.contains(key))
            return;
        seen.insert(key);
        keys << key;
        names << chord;
    });
}
