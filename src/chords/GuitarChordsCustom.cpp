// Per-song diagram choices and custom fingerings, and the one rule that resolves a chord of a
// song to the fingering every consumer draws. Stored content is read defensively: whatever a
// file holds, these functions never throw.
#include "chords/GuitarChords.h"

#include "chords/ChordFingeringGenerator.h"
#include "project/SongbookProject.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kNotANumber = INT_MIN;

// An array element read by the same rules as an integer member (numbers and numeric strings).
int ElementInt(const TJson& element) {
    if (!element.is_number() && !element.is_string())
        return kNotANumber;
    TJson holder = TJson::object();
    holder["v"] = element;
    return ReadInt(holder, "v", kNotANumber);
}

std::string KeyName(const QString& key) {
    return key.toStdString();
}

// The member `key` of `custom` when it is an array, else nullptr.
const TJson* CustomArray(const TJson* custom, const QString& key) {
    if (!custom || !custom->is_object())
        return nullptr;
    const auto it = custom->find(KeyName(key));
    return it != custom->end() && it->is_array() ? &*it : nullptr;
}

// Removes, from the last element to the first, every object whose "id" is `id`.
bool RemoveByID(TJson& array, const QString& id) {
    bool removed = false;
    for (std::size_t i = array.size(); i-- > 0;) {
        const TJson& element = array[i];
        if (element.is_object() && HasMember(element, "id") && ReadStr(element, "id") == id) {
            array.erase(i);
            removed = true;
        }
    }
    return removed;
}

bool InRange(int value, int low, int high) {
    return value >= low && value <= high;
}

} // namespace

TJson CustomFingeringToJSON(const TFingering& f) {
    TJson object = TJson::object();
    object["id"] = JsonString(f.ID);
    TJson frets = TJson::array();
    for (int s = 0; s < f.Strings; ++s)
        frets.push_back(f.Frets[s]);
    object["frets"] = std::move(frets);
    object["barreFret"] = f.BarreFret;
    object["barreFrom"] = f.BarreFrom;
    object["barreTo"] = f.BarreTo;
    // Records made for the guitar stay as they always were.
    if (!f.Instrument.isEmpty())
        object["instrument"] = JsonString(f.Instrument);
    return object;
}

bool TryReadCustomFingering(const QString& key, const TJson& value, TFingering& result,
                            const TInstrument& instrument) {
    if (!value.is_object())
        return false;
    const QString id = ReadStr(value, "id");
    if (id.isEmpty())
        return false;
    // A record made for another instrument is not offered here (an unknown one nowhere).
    const TInstrument* madeFor = HasMember(value, "instrument")
                                     ? FindInstrument(ReadStr(value, "instrument"))
                                     : &GuitarInstrument();
    if (madeFor != &instrument)
        return false;
    const int strings = instrument.Strings;

    const auto fretsIt = value.find("frets");
    if (fretsIt == value.end() || !fretsIt->is_array() || int(fretsIt->size()) != strings)
        return false;
    TFretArray frets;
    for (int s = 0; s < strings; ++s) {
        frets[s] = ElementInt((*fretsIt)[s]);
        if (!InRange(frets[s], -1, 24))
            return false;
    }

    const int barreFret = ReadInt(value, "barreFret", 0);
    const int barreFrom = ReadInt(value, "barreFrom", 0);
    const int barreTo = ReadInt(value, "barreTo", strings - 1);
    if (!InRange(barreFret, 0, 24) || !InRange(barreFrom, 0, strings - 1) ||
        !InRange(barreTo, 0, strings - 1))
        return false;
    if (barreFret > 0) {
        if (barreFrom >= barreTo)
            return false;
        for (int s = barreFrom; s <= barreTo; ++s)
            if (frets[s] < barreFret)
                return false;
    }

    TFingering f = MakeFingering(id, key, frets, barreFret, barreFrom, barreTo, instrument);
    if (f.BassPitch < 0)
        return false;
    result = std::move(f);
    return true;
}

namespace {

// A shape with no fret above this one is played in the open position.
constexpr int kOpenPositionTopFret = 4;
// A library shape whose lowest pressed fret is this high is a movable shape up the neck.
constexpr int kHighShapeFret = 5;

// The generator's shapes beside the library's: the library's first, then the generated ones
// whose frets it does not already have. When the library's best shape sits at the 5th fret or
// higher (the movable shapes a slash chord finds, G/B at 7 10 9 7 8 7) and the generator has
// one in the open position (x20003), that one leads, as a guitarist would play it.
struct TDefaultVariants {
    QList<TFingering> Leading;   ///< shapes before the custom ones
    QList<TFingering> Generated; ///< generated shapes after the custom ones
};

bool SameFrets(const TFingering& a, const TFingering& b) {
    return a.Frets == b.Frets && a.BarreFret == b.BarreFret && a.BarreFrom == b.BarreFrom &&
           a.BarreTo == b.BarreTo;
}

int LowestPressedFret(const TFingering& f) {
    int lowest = 99;
    for (const int fret : f.Frets)
        if (fret > 0)
            lowest = std::min(lowest, fret);
    return lowest;
}

bool InOpenPosition(const TFingering& f) {
    return *std::max_element(f.Frets.begin(), f.Frets.end()) <= kOpenPositionTopFret;
}

// The library serves the six-string guitar only.
QList<TFingering> LibraryVariants(const QString& key, const TInstrument& instrument) {
    return &instrument == &GuitarInstrument() ? BuiltInVariants(key) : QList<TFingering>();
}

TDefaultVariants SplitDefaultVariants(const QString& key, const TInstrument& instrument) {
    TDefaultVariants result;
    result.Leading = LibraryVariants(key, instrument);
    for (const TFingering& f : GeneratedVariants(key, instrument)) {
        // The same strings at the same frets is the same shape, however its barre is drawn.
        const auto same = [&f](const TFingering& l) { return l.Frets == f.Frets; };
        if (std::none_of(result.Leading.begin(), result.Leading.end(), same))
            result.Generated << f;
    }
    if (!result.Leading.isEmpty() && !result.Generated.isEmpty() &&
        LowestPressedFret(result.Leading.front()) >= kHighShapeFret &&
        InOpenPosition(result.Generated.front()))
        result.Leading.prepend(result.Generated.takeFirst());
    // Without the library the song's own fingerings lead, as before.
    if (result.Leading.isEmpty())
        std::swap(result.Leading, result.Generated);
    return result;
}

} // namespace

QList<TFingering> DefaultVariants(const QString& key, const TInstrument& instrument) {
    const TDefaultVariants split = SplitDefaultVariants(key, instrument);
    return split.Leading + split.Generated;
}

QList<TFingering> AllVariants(const QString& key, const TJson* custom,
                              const TInstrument& instrument) {
    const TDefaultVariants split = SplitDefaultVariants(key, instrument);
    QList<TFingering> own;
    if (const TJson* array = CustomArray(custom, key)) {
        for (const TJson& element : *array) {
            TFingering f;
            if (TryReadCustomFingering(key, element, f, instrument))
                own << std::move(f);
        }
    }
    // The generated shapes follow the library's for every chord, so that an open shape the
    // library lacks is there to pick; the library's own cards keep their places.
    QList<TFingering> variants = LibraryVariants(key, instrument).isEmpty()
                                     ? own + split.Leading + split.Generated
                                     : split.Leading + own + split.Generated;
    // A generated card the user chose lives on as a custom fingering; it is shown once.
    variants.removeIf([&own](const TFingering& f) {
        return IsGeneratedID(f.ID) &&
               std::any_of(own.begin(), own.end(),
                           [&f](const TFingering& c) { return SameFrets(c, f); });
    });
    return variants;
}

namespace {

// True when `choice` cannot be one of the instrument's fingerings but is one of another's: on
// the six-string guitar a generated ID naming another instrument or a custom one made for
// another; on any other instrument every choice it does not know (the library's IDs too).
bool ChoiceOfAnotherInstrument(const QString& key, const QString& choice, const TJson* custom,
                               const TInstrument& instrument) {
    if (&instrument != &GuitarInstrument())
        return true;
    for (const TInstrument& other : Instruments())
        if (&other != &GuitarInstrument() &&
            choice.startsWith(QString::fromLatin1(kGeneratedIDPrefix) +
                              QString::fromLatin1(other.ID) + u'-'))
            return true;
    if (const TJson* array = CustomArray(custom, key))
        for (const TJson& element : *array)
            if (element.is_object() && ReadStr(element, "id") == choice &&
                HasMember(element, "instrument") && !IsGuitarID(ReadStr(element, "instrument")))
                return true;
    return false;
}

} // namespace

bool ResolveFingering(const QString& key, const QString& choice, const TJson* custom,
                      TFingering& result, const TInstrument& instrument) {
    const QList<TFingering> variants = AllVariants(key, custom, instrument);
    if (choice.isEmpty()) {
        if (variants.isEmpty())
            return false;
        result = variants.front();
        return true;
    }
    for (const TFingering& f : variants) {
        if (f.ID == choice) {
            result = f;
            return true;
        }
    }
    // A generated choice names its frets, so it draws the same fingering even when the
    // generator no longer ranks it among the best or the library has learnt the chord.
    if (IsGeneratedID(choice) && GeneratedFingeringByID(key, choice, result, instrument))
        return true;
    // A choice made while the book was for another instrument gives way to this one's default;
    // it stays stored for when the book goes back.
    if (ChoiceOfAnotherInstrument(key, choice, custom, instrument) && !variants.isEmpty()) {
        result = variants.front();
        return true;
    }
    return false;
}

void StoreCustomFingering(TJson& custom, const QString& key, const TFingering& f) {
    if (!custom.is_object())
        custom = TJson::object();
    const std::string name = KeyName(key);
    auto it = custom.find(name);
    if (it == custom.end() || !it->is_array()) {
        SetMember(custom, name, TJson::array());
        it = custom.find(name);
    }
    RemoveByID(*it, f.ID);
    it->push_back(CustomFingeringToJSON(f));
}

bool DeleteCustomFingering(TJson* custom, const QString& key, const QString& id) {
    if (!custom || !custom->is_object() || !id.startsWith(QLatin1String(kCustomIDPrefix)))
        return false;
    const std::string name = KeyName(key);
    const auto it = custom->find(name);
    if (it == custom->end() || !it->is_array())
        return false;
    const bool removed = RemoveByID(*it, id);
    if (it->empty())
        RemoveMember(*custom, name);
    return removed;
}

QString SongDiagramChoice(const TJson& song, const QString& key) {
    return ReadStr(SongDiagrams(song), KeyName(key));
}

QList<TSongChord> ResolveSongChords(const TJson& song, const TInstrument& instrument) {
    const bool useH = SongUseH(song);
    const bool showBass = SongShowBassNote(song);
    const TJson& custom = SongCustomDiagrams(song);
    QStringList names;
    QStringList keys;
    CollectSongChords(ReadStr(song, "lyrics"), useH, names, keys);

    QList<TSongChord> chords;
    chords.reserve(keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        TSongChord chord;
        chord.Name = names[i];
        chord.Key = keys[i];
        chord.Found = ResolveFingering(chord.Key, SongDiagramChoice(song, chord.Key), &custom,
                                       chord.Fingering, instrument);
        chord.Caption =
            chord.Found ? DiagramCaption(chord.Name, chord.Fingering, useH, showBass) : chord.Name;
        // The placeholder of a missing chord takes the room of the instrument's diagrams.
        if (!chord.Found)
            chord.Fingering.Strings = instrument.Strings;
        chords << std::move(chord);
    }
    return chords;
}
