// The built-in fingering library and the choice, order and labels of its variants.
#include "chords/GuitarChords.h"

#include "chords/BoundedCache.h"
#include "chords/ChordSpelling.h"

#include "language/AppLanguage.h"

#include <QSet>

#include <algorithm>

namespace {

constexpr int X = -1; // string not played

// One hand-written record; barre strings as stored indices (0 = string 6).
struct TLibraryRow {
    const char* ID;
    const char* Chord;
    TFretArray Frets;
    int BarreFret;
    int BarreFrom;
    int BarreTo;
};

// Open-position and small-barre fingerings, in library order.
constexpr TLibraryRow kHandWritten[] = {
    {"c-open", "C", {X, 3, 2, 0, 1, 0}, 0, 0, 5},
    {"c-g-bass", "C", {3, 3, 2, 0, 1, 0}, 0, 0, 5},
    {"c-six-open", "C", {0, 3, 2, 0, 1, 0}, 0, 0, 5},
    {"c7-open", "C7", {X, 3, 2, 3, 1, 0}, 0, 0, 5},
    {"cm-four", "Cm", {X, X, 5, 5, 4, 3}, 0, 0, 5},
    {"d-open", "D", {X, X, 0, 2, 3, 2}, 0, 0, 5},
    {"d-fsharp", "D", {2, X, 0, 2, 3, 2}, 0, 0, 5},
    {"dm-open", "Dm", {X, X, 0, 2, 3, 1}, 0, 0, 5},
    {"d7-open", "D7", {X, X, 0, 2, 1, 2}, 0, 0, 5},
    {"e-open", "E", {0, 2, 2, 1, 0, 0}, 0, 0, 5},
    {"em-open", "Em", {0, 2, 2, 0, 0, 0}, 0, 0, 5},
    {"e7-open", "E7", {0, 2, 0, 1, 0, 0}, 0, 0, 5},
    {"e7-d-top", "E7", {0, 2, 2, 1, 3, 0}, 0, 0, 5},
    {"f-four", "F", {X, X, 3, 2, 1, 1}, 1, 4, 5},
    {"f-five-c", "F", {X, 3, 3, 2, 1, 1}, 1, 4, 5},
    {"fm-four", "Fm", {X, X, 3, 1, 1, 1}, 1, 3, 5},
    {"g-open", "G", {3, 2, 0, 0, 0, 3}, 0, 0, 5},
    {"g-four-finger", "G", {3, 2, 0, 0, 3, 3}, 0, 0, 5},
    {"gm-four", "Gm", {X, X, 5, 3, 3, 3}, 3, 3, 5},
    {"g7-open", "G7", {3, 2, 0, 0, 0, 1}, 0, 0, 5},
    {"a-open", "A", {X, 0, 2, 2, 2, 0}, 0, 0, 5},
    {"am-open", "Am", {X, 0, 2, 2, 1, 0}, 0, 0, 5},
    {"am-e-bass", "Am", {0, 0, 2, 2, 1, 0}, 0, 0, 5},
    {"a7-open", "A7", {X, 0, 2, 0, 2, 0}, 0, 0, 5},
    {"a7-g-top", "A7", {X, 0, 2, 2, 2, 3}, 0, 0, 5},
    {"b-four", "B", {X, X, 4, 4, 4, 2}, 4, 2, 4},
    {"bm-four", "Bm", {X, X, 4, 4, 3, 2}, 0, 0, 5},
    {"bm-a-shape", "Bm", {2, 2, 4, 4, 3, 2}, 2, 0, 5},
    {"b7-open", "B7", {X, 2, 1, 2, 0, 2}, 0, 0, 5},
    {"bb-four", "Bb", {X, X, 3, 3, 3, 1}, 3, 2, 4},
    {"bbm-four", "Bbm", {X, X, 3, 3, 2, 1}, 0, 0, 5},
    {"fsharp-four", "F#", {X, X, 4, 3, 2, 2}, 2, 4, 5},
    {"fsharpm-four", "F#m", {X, X, 4, 2, 2, 2}, 2, 3, 5},
    {"cmaj7-open", "Cmaj7", {X, 3, 2, 0, 0, 0}, 0, 0, 5},
    {"dmaj7-open", "Dmaj7", {X, X, 0, 2, 2, 2}, 2, 3, 5},
    {"emaj7-open", "Emaj7", {0, 2, 1, 1, 0, 0}, 0, 0, 5},
    {"fmaj7-open", "Fmaj7", {X, X, 3, 2, 1, 0}, 0, 0, 5},
    {"gmaj7-open", "Gmaj7", {3, 2, 0, 0, 0, 2}, 0, 0, 5},
    {"amaj7-open", "Amaj7", {X, 0, 2, 1, 2, 0}, 0, 0, 5},
    {"am7-open", "Am7", {X, 0, 2, 0, 1, 0}, 0, 0, 5},
    {"dm7-open", "Dm7", {X, X, 0, 2, 1, 1}, 1, 4, 5},
    {"em7-open", "Em7", {0, 2, 0, 0, 0, 0}, 0, 0, 5},
    {"dsus2-open", "Dsus2", {X, X, 0, 2, 3, 0}, 0, 0, 5},
    {"dsus4-open", "Dsus4", {X, X, 0, 2, 3, 3}, 0, 0, 5},
    {"asus2-open", "Asus2", {X, 0, 2, 2, 0, 0}, 0, 0, 5},
    {"asus4-open", "Asus4", {X, 0, 2, 2, 3, 0}, 0, 0, 5},
    {"esus4-open", "Esus4", {0, 2, 2, 2, 0, 0}, 0, 0, 5},
};

// One kind of a movable shape: the ID prefix, the chord suffix and the frets above the barre.
struct TShapeKind {
    const char* Prefix;
    const char* Suffix;
    TFretArray Offsets;
};

constexpr TShapeKind kEShape[] = {
    {"e-major-", "", {0, 2, 2, 1, 0, 0}},      {"e-minor-", "m", {0, 2, 2, 0, 0, 0}},
    {"e-seven-", "7", {0, 2, 0, 1, 0, 0}},     {"e-minor7-", "m7", {0, 2, 0, 0, 0, 0}},
    {"e-major7-", "maj7", {0, 2, 1, 1, 0, 0}},
};
constexpr TShapeKind kAShape[] = {
    {"a-major-", "", {0, 0, 2, 2, 2, 0}},
    {"a-minor-", "m", {0, 0, 2, 2, 1, 0}},
    {"a-seven-", "7", {0, 0, 2, 0, 2, 0}},
};
constexpr TShapeKind kCShape[] = {
    {"c-major-", "", {0, 3, 2, 0, 1, 0}},
};

// Adds a shape transposed to every root; the barre sits at (root + rootShift) mod 12, and the
// root whose barre would be at fret 0 is the open chord itself, so it is left out.
template <std::size_t N>
void AddMovableShape(QList<TFingering>& library, const TShapeKind (&kinds)[N], int rootShift) {
    for (int root = 0; root < 12; ++root) {
        const int barre = (root + rootShift) % 12;
        if (barre == 0)
            continue;
        for (const TShapeKind& kind : kinds) {
            TFretArray frets;
            for (int s = 0; s < 6; ++s)
                frets[s] = barre + kind.Offsets[s];
            library << MakeFingering(QLatin1String(kind.Prefix) + QString::number(root),
                                     ChordPitchName(root, false) + QLatin1String(kind.Suffix),
                                     frets, barre, 0, 5);
        }
    }
}

QList<TFingering> BuildLibrary() {
    QList<TFingering> library;
    library.reserve(146);
    for (const TLibraryRow& row : kHandWritten)
        library << MakeFingering(QLatin1String(row.ID), QLatin1String(row.Chord), row.Frets,
                                 row.BarreFret, row.BarreFrom, row.BarreTo);
    AddMovableShape(library, kEShape, 8);
    AddMovableShape(library, kAShape, 3);
    AddMovableShape(library, kCShape, 0);
    return library;
}

QString Separator() {
    return QStringLiteral(" \u00B7 ");
}

// True when the fingering's lowest sounding note is not the root of its chord. On a re-entrant
// neck (the ukulele's Am 2000 sounds C lowest) no one names that note: the shape is the chord.
bool BassDiffersFromRoot(const TFingering& f) {
    if (InstrumentOrGuitar(f.Instrument).Reentrant)
        return false;
    const int root = ParseRoot(f.Chord);
    return root >= 0 && f.BassPitch >= 0 && f.BassPitch != root;
}

} // namespace

const QList<TFingering>& ChordLibrary() {
    static const QList<TFingering> library = BuildLibrary();
    return library;
}

int VariantScore(const TFingering& f) {
    int score = 0;
    int maxFret = 0;
    for (int s = 0; s < f.Strings; ++s) {
        const int fret = f.Frets[s];
        maxFret = std::max(maxFret, fret);
        if (fret == -1 || fret > 0)
            ++score;
    }
    score += 10 * maxFret;
    if (ParseRoot(f.Chord) != f.BassPitch)
        score += 10;
    if (f.BarreFret > 0)
        score += IsFullBarre(f) ? 35 : 15;
    return score;
}

namespace {

// The library's own name for a chord written another way ("F7M", "FΔ", "Ami7", "Asus"): the
// library chord that sounds exactly the same notes over the same root. The name itself when
// the library knows it or nothing matches.
QString LibraryName(const QString& base) {
    struct TNamed {
        QString Name;
        TChordSpelling Spelling;
    };
    static const QList<TNamed> named = [] {
        QList<TNamed> list;
        QStringList names;
        LibraryChordNames(names);
        for (const QString& name : std::as_const(names)) {
            TNamed entry{name, {}};
            if (SpellChord(name, entry.Spelling))
                list << entry;
        }
        return list;
    }();
    TChordSpelling wanted;
    const auto known = [&base](const TNamed& entry) { return entry.Name == base; };
    if (std::any_of(named.begin(), named.end(), known) || !SpellChord(base, wanted))
        return base;
    for (const TNamed& entry : named) {
        const TChordSpelling& s = entry.Spelling;
        if (s.Root == wanted.Root && s.Required == wanted.Required && s.Allowed == wanted.Allowed)
            return entry.Name;
    }
    return base;
}

QList<TFingering> FindBuiltInVariants(const QString& key) {
    QString base = key;
    int wantedBass = -1;
    const qsizetype slash = key.indexOf(u'/');
    if (slash >= 0) {
        base = key.left(slash);
        // A slash that names no note wants a bass no fingering has, so it finds nothing.
        wantedBass = ParseRoot(QStringView(key).sliced(slash + 1));
    }
    base = LibraryName(base);

    QList<TFingering> taken;
    QSet<QString> patterns;
    for (const TFingering& f : ChordLibrary()) {
        if (f.Chord != base || (slash >= 0 && f.BassPitch != wantedBass))
            continue;
        const QString pattern = FretPattern(f);
        if (patterns.contains(pattern))
            continue;
        patterns.insert(pattern);
        taken << f;
    }
    std::stable_sort(taken.begin(), taken.end(), [](const TFingering& a, const TFingering& b) {
        return VariantScore(a) < VariantScore(b);
    });

    // One full barre is enough for normal selection; the C shape is a different hand position
    // and always stays.
    QList<TFingering> variants;
    bool fullBarreKept = false;
    for (const TFingering& f : std::as_const(taken)) {
        if (IsFullBarre(f) && !f.ID.startsWith(QLatin1String("c-major-"))) {
            if (fullBarreKept)
                continue;
            fullBarreKept = true;
        }
        variants << f;
    }
    return variants;
}

} // namespace

QList<TFingering> BuiltInVariants(const QString& key) {
    // Every song of a book looks up the same few chords, and searching the library costs more
    // than laying out the song's diagrams: the answers are kept, shared by every thread.
    static TBoundedCache<QList<TFingering>> known;
    return known.Get(key, [&] { return FindBuiltInVariants(key); });
}

QString FretPattern(const TFingering& f) {
    QString pattern;
    for (int s = 0; s < f.Strings; ++s) {
        if (s > 0)
            pattern += u' ';
        pattern += f.Frets[s] < 0 ? QStringLiteral("x") : QString::number(f.Frets[s]);
    }
    return pattern;
}

QString DiagramCaption(const QString& name, const TFingering& f, bool useH, bool showBass) {
    if (showBass && BassDiffersFromRoot(f) && !name.contains(u'/'))
        return name + u'/' + ChordPitchName(f.BassPitch, useH);
    return name;
}

QString VariantDescription(const TFingering& f, bool useH, bool showBass) {
    const int sounding =
        int(std::count_if(f.Frets.begin(), f.Frets.end(), [](int fret) { return fret >= 0; }));
    QString text = QString::number(sounding) + Tr(" струн", " strings") + Separator();
    if (f.BarreFret == 0)
        text += Tr("без баррэ", "no barre");
    else if (IsFullBarre(f))
        text += Tr("полное баррэ", "full barre");
    else
        text += Tr("малое баррэ", "small barre");
    if (f.ID.startsWith(QLatin1String(kCustomIDPrefix)))
        text = Tr("Своя схема", "Custom") + Separator() + text;
    if (showBass && !f.Chord.contains(u'/') && BassDiffersFromRoot(f))
        text += Separator() + DisplayChordName(f.Chord, useH) + u'/' +
                ChordPitchName(f.BassPitch, useH);
    return text;
}

void LibraryChordNames(QStringList& list) {
    list.clear();
    QSet<QString> seen;
    for (const TFingering& f : ChordLibrary()) {
        if (!seen.contains(f.Chord)) {
            seen.insert(f.Chord);
            list << f.Chord;
        }
    }
}

QList<TFingering> LibraryEntries(const QString& name) {
    QList<TFingering> entries;
    for (const TFingering& f : ChordLibrary())
        if (f.Chord == name)
            entries << f;
    return entries;
}
