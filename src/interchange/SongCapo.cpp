#include "interchange/SongCapo.h"

#include "chords/ChordFingeringGenerator.h"
#include "chords/GuitarChords.h"
#include "interchange/SongTranspose.h"
#include "language/AppLanguage.h"
#include "music/MusicTheory.h"
#include "music/Transposition.h"
#include "project/SongbookProject.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

// What one chord costs the player; the totals only compare, so the steps matter, not the sizes.
constexpr int kOpenShapeCost = 0;
constexpr int kLibraryShapeCost = 2;
constexpr int kGeneratedShapeCost = 3;
constexpr int kNoShapeCost = 4;
// A shape with no fret above this one is played in the open position.
constexpr int kOpenPositionFrets = 3;

/// The cost of a chord key, remembered per key: one song asks for the same few chords many
/// times over its candidate capos.
class TShapeCosts {
public:
    int Cost(const QString& key) {
        const auto found = FCosts.constFind(key);
        if (found != FCosts.constEnd())
            return *found;
        const int cost = Compute(key);
        FCosts.insert(key, cost);
        return cost;
    }

private:
    int Compute(const QString& key) {
        const QList<TFingering> variants = BuiltInVariants(key);
        if (!variants.isEmpty()) {
            const TFretArray& frets = variants.first().Frets;
            return *std::max_element(frets.begin(), frets.end()) <= kOpenPositionFrets
                       ? kOpenShapeCost
                       : kLibraryShapeCost;
        }
        // A bass note under a known shape is a small stretch, not a new chord to learn.
        const qsizetype slash = key.indexOf(u'/');
        if (slash > 0)
            return std::min(kNoShapeCost, Cost(key.left(slash)) + 1);
        if (!GeneratedVariants(key).isEmpty())
            return kGeneratedShapeCost;
        return kNoShapeCost;
    }

    QHash<QString, int> FCosts;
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

int Difficulty(const std::vector<TPlayedChord>& played, int steps, int newKey, bool useH,
               TShapeCosts& costs) {
    const bool flats = KeyPrefersFlats(newKey);
    int total = 0;
    for (const TPlayedChord& chord : played) {
        const QString key = ChordKey(TransposeChord(chord.Symbol, steps, useH, flats), useH);
        if (!key.isEmpty())
            total += chord.Count * costs.Cost(key);
    }
    return total;
}

} // namespace

int ChordShapesDifficulty(const QString& lyrics, bool useH) {
    TShapeCosts costs;
    return Difficulty(PlayedChords(lyrics, useH), 0, 0, useH, costs);
}

TCapoChoice FindEasyCapo(const QString& lyrics, int keyIndex, int capo, bool useH) {
    const std::vector<TPlayedChord> played = PlayedChords(lyrics, useH);
    TShapeCosts costs;
    TCapoChoice best;
    best.Capo = capo;
    best.KeyIndex = TransposeKeyIndex(keyIndex, 0);
    best.CurrentDifficulty = Difficulty(played, 0, best.KeyIndex, useH, costs);
    best.Difficulty = best.CurrentDifficulty;
    for (int candidate = 0; candidate <= kMaxSearchedCapo; ++candidate) {
        // The capo raises what is fingered; the chords come down by as much to sound the same.
        const int steps = capo - candidate;
        const int key = TransposeKeyIndex(keyIndex, steps);
        const int difficulty = Difficulty(played, steps, key, useH, costs);
        if (difficulty < best.Difficulty) {
            best.Capo = candidate;
            best.Steps = steps;
            best.KeyIndex = key;
            best.Difficulty = difficulty;
            best.Unchanged = false;
        }
    }
    return best;
}

TCapoChoice FindEasyCapo(const TJson& song) {
    return FindEasyCapo(ReadStr(song, "lyrics"), SongKeyIndex(song), SongCapo(song),
                        SongUseH(song));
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
    if (choice.Unchanged)
        return Tr("Аккорды уже в самых простых аппликатурах; ничего не изменено.",
                  "The chords are already in the easiest shapes; nothing changed.");
    return CapoAndKeyText(choice.Capo, choice.KeyIndex, useH);
}
