/*
 * Holds the fixed table of instruments and answers lookups by ID, along with string pitches,
 * display names and the instrument stored in a cover. Lookups hand out pointers and references
 * into this one static table, and callers tell instruments apart by address, so a copied
 * TInstrument would fail those comparisons. The first row is also the fallback for unknown IDs and
 * must stay the six-string guitar.
 */
#include "chords/Instruments.h"

#include "language/AppLanguage.h"

#include <QStringList>

namespace {

// MIDI notes: C4 = 60.
constexpr TInstrument kInstruments[] = {
    {"guitar", 6, {40, 45, 50, 55, 59, 64}, false, 4, "Гитара", "Guitar"},
    {"guitar-drop-d",
     6,
     {38, 45, 50, 55, 59, 64},
     false,
     4,
     "Гитара, строй Drop D",
     "Guitar, drop D"},
    {"guitar-open-g",
     6,
     {38, 43, 50, 55, 59, 62},
     false,
     4,
     "Гитара, открытый строй соль",
     "Guitar, open G"},
    {"guitar-open-d",
     6,
     {38, 45, 50, 54, 57, 62},
     false,
     4,
     "Гитара, открытый строй ре",
     "Guitar, open D"},
    {"guitar-dadgad",
     6,
     {38, 45, 50, 55, 57, 62},
     false,
     4,
     "Гитара, строй DADGAD",
     "Guitar, DADGAD"},
    {"guitar7",
     7,
     {38, 43, 47, 50, 55, 59, 62},
     false,
     4,
     "Семиструнная гитара",
     "Russian seven-string guitar"},
    {"ukulele", 4, {67, 60, 64, 69}, true, 4, "Укулеле", "Ukulele"},
    {"baritone-ukulele", 4, {50, 55, 59, 64}, false, 4, "Баритон-укулеле", "Baritone ukulele"},
    // The mandolin's frets are short: a hand spans five of them.
    {"mandolin", 4, {55, 62, 69, 76}, false, 5, "Мандолина", "Mandolin"},
};

} // namespace

std::span<const TInstrument> Instruments() {
    return kInstruments;
}

const TInstrument& GuitarInstrument() {
    return kInstruments[0];
}

// Six strings give 160 and each string more or fewer shifts that by 18: 178 for seven, 124 for
// four.
int NominalDiagramWidth(int strings) {
    return 160 + 18 * (strings - 6);
}

const TInstrument* FindInstrument(QStringView id) {
    for (const TInstrument& instrument : kInstruments)
        if (id == QLatin1String(instrument.ID))
            return &instrument;
    return nullptr;
}

const TInstrument& InstrumentOrGuitar(QStringView id) {
    const TInstrument* instrument = FindInstrument(id);
    return instrument ? *instrument : GuitarInstrument();
}

// Also true for an empty or unknown ID, which falls back to the guitar; "guitar-drop-d" has its
// own row and gives false.
bool IsGuitarID(QStringView id) {
    return &InstrumentOrGuitar(id) == &GuitarInstrument();
}

QString InstrumentName(const TInstrument& instrument) {
    return Tr(instrument.NameRussian, instrument.NameEnglish);
}

// Gives a pitch class with C as 0: guitar string index 0 at fret 3 is (40 + 3) % 12 = 7, a G.
// Callers must skip unplayed strings first, since fret -1 would yield the note below the open
// string.
int StringPitch(const TInstrument& instrument, int string, int fret) {
    return (instrument.Tuning[string] + fret) % 12;
}

QString UnknownInstrumentMessage(const QString& id) {
    QStringList ids;
    for (const TInstrument& instrument : kInstruments)
        ids << QLatin1String(instrument.ID);
    // Passing both values in one arg call keeps a "%2" inside the given id from being substituted.
    return Tr("Неизвестный инструмент: %1 (есть: %2)", "Unknown instrument: %1 (known: %2)")
        .arg(id, ids.join(QStringLiteral(", ")));
}

QString CoverInstrument(const TJson& cover) {
    return ReadStr(cover, "instrument");
}

// The guitar is stored as an absent member; an unknown ID is written as given.
void SetCoverInstrument(TJson& cover, const QString& id) {
    if (id.isEmpty() || id == QLatin1String("guitar"))
        RemoveMember(cover, "instrument");
    else
        SetMember(cover, "instrument", JsonString(id));
}
