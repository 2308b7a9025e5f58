#pragma once

#include "project/JsonMembers.h"

#include <QString>
#include <QStringView>

#include <array>
#include <span>

// The fretted instruments a songbook can be printed for: their tunings, how far a hand reaches
// on their necks and their names. The six-string guitar in standard tuning is the one the
// built-in library serves; every other instrument gets generated fingerings.

/// The most strings any instrument here has.
inline constexpr int kMaxStrings = 7;

/// One fretted instrument.
struct TInstrument {
    const char* ID;                      ///< stored in the cover and in custom fingerings
    int Strings;                         ///< number of strings, 4..kMaxStrings
    std::array<int, kMaxStrings> Tuning; ///< MIDI note of each open string, as drawn left to right
    bool Reentrant;                      ///< a string after the first is tuned lower than it
    int WindowFrets;                     ///< frets one hand spans
    const char* NameRussian;
    const char* NameEnglish;
};

/// Every instrument, the six-string guitar first.
std::span<const TInstrument> Instruments();

/// The six-string guitar in standard tuning.
const TInstrument& GuitarInstrument();

/// The width of a chord diagram of `strings` strings in the units of the six-string diagram,
/// which is 160 wide with its strings 18 apart: every string more or less widens or narrows it
/// by one string gap, so that the strings keep their spacing.
int NominalDiagramWidth(int strings);

/// The instrument with this ID, or nullptr.
const TInstrument* FindInstrument(QStringView id);

/// The instrument with this ID; the guitar for an empty or unknown ID (what old files hold).
const TInstrument& InstrumentOrGuitar(QStringView id);

/// True for the six-string guitar in standard tuning (also for an empty ID).
bool IsGuitarID(QStringView id);

/// The instrument's name in the interface language.
QString InstrumentName(const TInstrument& instrument);

/// The pitch class a string sounds at a fret.
int StringPitch(const TInstrument& instrument, int string, int fret);

/// "Unknown instrument: ID (IDs: guitar, …)" in the interface language.
QString UnknownInstrumentMessage(const QString& id);

/// Cover "instrument": the ID of the instrument the songbook's diagrams are drawn for, as
/// stored; empty when absent (the six-string guitar).
QString CoverInstrument(const TJson& cover);

/// Sets the cover's "instrument"; "guitar" or an empty ID removes it, so books for the guitar
/// are stored as they always were.
void SetCoverInstrument(TJson& cover, const QString& id);
