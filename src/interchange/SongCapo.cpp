#include "interchange/SongCapo.h"

#include "chords/ChordFingeringGenerator.h"
#include "chords/GuitarChords.h"
#include "interchange/SongTranspose.h"
#include "language/AppLanguage.h"
#include "language/EnglishOrdinal.h"
#include "music/MusicTheory.h"
#include "music/Transposition.h"
#include "project/SongbookProject.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

// What one chord costs the hand; the totals only compare, so the steps matter, not the sizes.
constexpr int kOpenShapeCost = 0;
constexpr int kStretchShapeCost = 2; // a partial barre, or a note above the 3rd fret
constexpr int kFullBarreCost = 3;
constexpr int kGeneratedExtraCost = 1; // a shape the player may not know yet
constexpr int kNoShapeCost = 4;
// A shape with no fret above this one is played in the open position.
constexpr int kOpenPositionFrets = 3;

/// What the hand does for one chord: its cost, and whether a guitarist counts it among the
/// barre chords of a song (anything that is not an open shape: Bm at x x 4 4 3 2 as well).
struct TShapeCost {
    int Cost = kNoShapeCost;
    bool Barre = false;
};

TShapeCost CostOfShape(const TFingering& f, const TInstrument& instrument) {
    TShapeCost cost;
    if (IsFullBarre(f))
        cost.Cost = kFullBarreCost;
    else if (f.BarreFret > 0 ||
             *std::max_element(f.Frets.begin(), f.Frets.end()) > kOpenPositionFrets)
        cost.Cost = kStretchShapeCost;
    else
        cost.Cost = kOpenShapeCost;
    cost.Barre = cost.Cost > kOpenShapeCost;
    // Only the guitar has shapes of the library; elsewhere every shape is generated.
    if (IsGeneratedID(f.ID) && &instrument == &GuitarInstrument())
        cost.Cost += kGeneratedExtraCost;
    return cost;
}

/// The cost of a chord key by the shape its diagram shows, remembered per key: one song asks
/// for the same few chords many times over its candidate capos.
class TShapeCosts {
public:
    explicit TShapeCosts(const TInstrument& instrument) : FInstrument(instrument) {}

    TShapeCost Cost(const QString& key) {
        const auto found = FCosts.constFind(key);
        if (found != FCosts.constEnd())
            return *found;
        const TShapeCost cost = Compute(key);
        FCosts.insert(key, cost);
        return cost;
    }

private:
    TShapeCost Compute(const QString& key) {
        const QList<TFingering> variants = DefaultVariants(key, FInstrument);
        if (!variants.isEmpty())
            return CostOfShape(variants.first(), FInstrument);
        // A bass note under a known shape is a small stretch, not a new chord to learn.
        const qsizetype slash = key.indexOf(u'/');
        if (slash > 0) {
            TShapeCost cost = Cost(key.left(slash));
            cost.Cost = std::min(kNoShapeCost, cost.Cost + 1);
            return cost;
        }
        return {};
    }

    const TInstrument& FInstrument;
    QHash<QString, TShapeCost> FCosts;
};

/// One distinct chord symbol of the marks and how often it is played.
struct TPlayedChord {
    QString Symbol;
    int Count = 0;
};

// The chord symbols of every mark (several may share one, "Am E7"; an optional one is written
// "(E7)"), counted; words that are not chords are left out.
std::vector<TPlayedChord> PlayedChords(const QString& lyrics, bool useH) {
    std::vector<TPlayedChord> played;
    QHash<QString, size_t> index;
    const QStringView text(lyrics);
    ForEachChordMark(text, [&](qsizetype open, qsizetype close) {
        const QStringView mark = text.sliced(open + 1, close - open - 1);
        for (QStringView word : mark.split(u' ', Qt::SkipEmptyParts)) {
            if (word.size() > 2 && word.front() == u'(' && word.back() == u')')
                word = word.sliced(1, word.size() - 2);
            TChordSymbol chord;
            if (!ParseChordSymbol(word, useH, chord))
                continue;
            const QString symbol = word.toString();
            const auto found = index.constFind(symbol);
            if (found != index.constEnd()) {
                ++played[*found].Count;
            } else {
                index.insert(symbol, played.size());
                played.push_back({symbol, 1});
            }
        }
    });
    return played;
}

// How hard the chords are moved by `steps`: the cost of every chord played, and how many
// distinct chords need a barre.
struct TDifficulty {
    int Cost = 0;
    int Barres = 0;
};

TDifficulty Difficulty(const std::vector<TPlayedChord>& played, int steps, int newKey, bool useH,
                       TShapeCosts& costs) {
    TDifficulty total;
    QSet<QString> barres;
    for (const TPlayedChord& chord : played) {
        const QString key = ChordKey(TransposeChordInKey(chord.Symbol, steps, useH, newKey), useH);
        if (key.isEmpty())
            continue;
        const TShapeCost cost = costs.Cost(key);
        total.Cost += chord.Count * cost.Cost;
        if (cost.Barre)
            barres.insert(key);
    }
    total.Barres = int(barres.size());
    return total;
}

} // namespace

int ChordShapesDifficulty(const QString& lyrics, bool useH, const TInstrument& instrument) {
    TShapeCosts costs(instrument);
    return Difficulty(PlayedChords(lyrics, useH), 0, 0, useH, costs).Cost;
}

TCapoChoice FindEasyCapo(const QString& lyrics, int keyIndex, int capo, bool useH,
                         const TInstrument& instrument) {
    const std::vector<TPlayedChord> played = PlayedChords(lyrics, useH);
    TShapeCosts costs(instrument);
    TCapoChoice best;
    best.Capo = capo;
    best.KeyIndex = TransposeKeyIndex(keyIndex, 0);
    const TDifficulty current = Difficulty(played, 0, best.KeyIndex, useH, costs);
    best.CurrentDifficulty = best.Difficulty = current.Cost;
    best.CurrentBarres = best.Barres = current.Barres;
    for (int candidate = 0; candidate <= kMaxSearchedCapo; ++candidate) {
        // The capo raises what is fingered; the chords come down by as much to sound the same.
        const int steps = capo - candidate;
        const int key = TransposeKeyIndex(keyIndex, steps);
        const TDifficulty moved = Difficulty(played, steps, key, useH, costs);
        // Easier in total, and never with more barre chords than the song has now: trading
        // one barre for two is no help, whatever the sum says. Ties keep what the song has.
        if (moved.Barres > current.Barres)
            continue;
        if (moved.Cost < best.Difficulty ||
            (!best.Unchanged && moved.Cost == best.Difficulty && moved.Barres < best.Barres)) {
            best.Capo = candidate;
            best.Steps = steps;
            best.KeyIndex = key;
            best.Difficulty = moved.Cost;
            best.Barres = moved.Barres;
            best.Unchanged = false;
        }
    }
    return best;
}

TCapoChoice FindEasyCapo(const TJson& song, const TInstrument& instrument) {
    return FindEasyCapo(ReadStr(song, "lyrics"), SongKeyIndex(song), SongCapo(song), SongUseH(song),
                        instrument);
}

void ApplyCapoChoice(TJson& song, const TCapoChoice& choice) {
    if (choice.Unchanged)
        return;
    TransposeSong(song, choice.Steps);
    SetSongCapo(song, choice.Capo);
}

QString CapoAndKeyText(int capo, int keyIndex, bool useH) {
    QStringList keys;
    FillKeyNames(keys, useH);
    const QString key = keys.value(TransposeKeyIndex(keyIndex, 0));
    if (capo < 1 || capo > kMaxCapoFret)
        return Tr("Без каподастра, тональность: %1", "No capo, key: %1").arg(key);
    return CapoLine(capo) + Tr(", тональность: %1", ", key: %1").arg(key);
}

QString CapoChoiceReport(const TCapoChoice& choice, bool useH) {
    Q_UNUSED(useH);
    if (choice.Unchanged)
        return Tr("Каподастр не упростит эту песню.", "No capo makes this song easier.");
    const QString counts =
        QStringLiteral("%1 \u2192 %2").arg(choice.CurrentBarres).arg(choice.Barres);
    if (choice.Capo < 1 || choice.Capo > kMaxCapoFret)
        return Tr("Без каподастра: баррэ %1", "No capo: barre chords %1").arg(counts);
    return Tr("Каподастр на %1-м ладу: баррэ %2", "Capo on the %1 fret: barre chords %2")
        .arg(Tr(QString::number(choice.Capo), EnglishOrdinal(choice.Capo)))
        .arg(counts);
}
