#pragma once

#include "chords/Instruments.h"
#include "project/JsonMembers.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

// Guitar fingerings and chord keys: the fingering record, the canonical key of a chord symbol,
// the song chord list, the built-in fingering library with its variant selection, and the
// per-song choices and custom fingerings.

// ---- The fingering record and chord keys ----

/// The strings of a fingering as drawn left to right, on the guitar index 0 = string 6 (low E)
/// up to 5 = string 1 (high E): -1 not played, 0 open, 1..24 pressed at that fret. Entries past
/// the instrument's strings are -1, so a six-string array compares and orders as it always did.
struct TFretArray : std::array<std::int32_t, kMaxStrings> {
    /// Every string not played.
    constexpr TFretArray() : std::array<std::int32_t, kMaxStrings>{} { this->fill(-1); }
    /// The given strings from the first on; the rest not played.
    constexpr TFretArray(std::initializer_list<std::int32_t> frets) : TFretArray() {
        std::size_t s = 0;
        for (const std::int32_t fret : frets)
            if (s < size())
                (*this)[s++] = fret;
    }
    bool operator==(const TFretArray&) const = default;
    auto operator<=>(const TFretArray&) const = default;
};

/// One fingering, a plain value record.
struct TFingering {
    QString ID;    ///< library ID ("am-open", "e-minor-9") or custom ID ("custom-{GUID}")
    QString Chord; ///< library: the chord it plays; custom: the chord key it was defined for
    TFretArray Frets;
    std::int32_t Strings = 6;    ///< the instrument's strings; Frets past them are -1
    QString Instrument;          ///< the instrument's ID; empty for the six-string guitar
    std::int32_t BarreFret = 0;  ///< 0 = no barre
    std::int32_t BarreFrom = 0;  ///< first string index under the barre (the thicker end)
    std::int32_t BarreTo = 5;    ///< last string index under the barre (the thinner end)
    std::int32_t FirstFret = 1;  ///< derived: fret number at the top of the drawn diagram
    std::int32_t BassPitch = -1; ///< derived: pitch class of the lowest sounding string, or -1

    bool operator==(const TFingering&) const = default;
};

/// A guitar fingering with FirstFret and BassPitch derived from the frets. Throws EAppError
/// "Six strings required" when `frets` does not hold exactly six entries (or a whole
/// TFretArray with the strings past six not played).
TFingering MakeFingering(const QString& id, const QString& chord, std::span<const int> frets,
                         int barreFret, int barreFrom, int barreTo);
/// Same, for any instrument: the bass is the lowest note sounding, wherever its string is.
/// Throws EAppError "String count does not match the instrument" (for the guitar, "Six strings
/// required") when `frets` does not fit the instrument's strings.
TFingering MakeFingering(const QString& id, const QString& chord, std::span<const int> frets,
                         int barreFret, int barreFrom, int barreTo, const TInstrument& instrument);
/// Same, for a braced list of frets.
TFingering MakeFingering(const QString& id, const QString& chord, std::initializer_list<int> frets,
                         int barreFret, int barreFrom, int barreTo);

/// True for a barre over more than four strings (on an instrument of four strings, all four).
bool IsFullBarre(const TFingering& f);

/// The canonical name of a pitch class (any integer, reduced modulo 12): C C# D Eb E F F# G Ab
/// A Bb B; with `useH`, 10 is "B" and 11 is "H".
QString ChordPitchName(int pitch, bool useH);

/// The pitch class of the note name that starts `text` (A..G, then any number of "#" and "b"),
/// or -1 when it does not start with one. `rest`, when given, receives the text after the note.
int ParseRoot(QStringView text, QString* rest = nullptr);

/// The position of the "/" that introduces a slash bass, or -1 when there is none. The "/" of
/// a 6/9 chord belongs to its quality.
qsizetype SlashBassPosition(QStringView symbol);

/// The chord key of a symbol: its canonical B/Bb spelling, under which choices and custom
/// fingerings are stored. Empty when the symbol cannot be analysed.
QString ChordKey(const QString& symbol, bool useH);

/// The chord key written in the song's notation.
QString DisplayChordName(const QString& key, bool useH);

/// Fills the song chord list from lyrics: one entry per distinct chord key, in order of first
/// appearance; `names` gets each chord as first written (trimmed, an optional chord without its
/// parentheses), `keys` its key ("?" + the text for a chord that cannot be analysed). Only marks
/// of the kind TMarkKind::Chord count. Both lists are cleared first.
void CollectSongChords(const QString& lyrics, bool useH, QStringList& names, QStringList& keys);

// ---- The built-in library ----

/// The whole built-in library in its fixed order (146 records). Built on first use, never
/// changed afterwards, shared read-only.
const QList<TFingering>& ChordLibrary();

/// How good a variant is for normal selection; lower is better.
int VariantScore(const TFingering& f);

/// The library's variants of a chord key for normal selection, best first; empty when the
/// library has none. A slash key keeps only the variants with that bass.
QList<TFingering> BuiltInVariants(const QString& key);

/// The six frets from string 6 to 1, separated by spaces, "x" for a string not played.
QString FretPattern(const TFingering& f);

/// The caption drawn above a diagram: the name, with "/bass" added when `showBass` is set and
/// the fingering's bass is not its root (never to a name that has its own slash).
QString DiagramCaption(const QString& name, const TFingering& f, bool useH, bool showBass);

/// The one-line description under a variant card, in the interface language.
QString VariantDescription(const TFingering& f, bool useH, bool showBass);

/// Replaces the list by the distinct chord names of the library, in library order.
void LibraryChordNames(QStringList& list);

/// Every library record whose chord is exactly `name`, in library order, unfiltered.
QList<TFingering> LibraryEntries(const QString& name);

// ---- Per-song choices and custom fingerings ----

/// The prefix of every custom fingering ID.
inline constexpr const char* kCustomIDPrefix = "custom-";

/// The stored form of a custom fingering: id, frets, barreFret, barreFrom, barreTo, and
/// instrument when it was made for another instrument than the six-string guitar.
TJson CustomFingeringToJSON(const TFingering& f);

/// Reads a stored custom fingering of the chord `key` for the instrument. False (and `result`
/// untouched) for any value that is not a complete, playable fingering or was made for another
/// instrument (a record without "instrument" is the guitar's); never throws.
bool TryReadCustomFingering(const QString& key, const TJson& value, TFingering& result,
                            const TInstrument& instrument = GuitarInstrument());

/// The library variants of the key followed by the valid custom fingerings stored under it;
/// when the library has none, the generated fingerings follow, except those a custom
/// fingering already plays. `custom` is the song's customDiagrams; null or a non-object
/// counts as none. Other instruments than the six-string guitar have no library.
QList<TFingering> AllVariants(const QString& key, const TJson* custom,
                              const TInstrument& instrument = GuitarInstrument());

/// The variants a chord has without custom fingerings: the library's, or, when the library has
/// none, the generated ones (see ChordFingeringGenerator).
QList<TFingering> DefaultVariants(const QString& key,
                                  const TInstrument& instrument = GuitarInstrument());

/// The fingering to draw for a chord: the first variant when `choice` is empty, else the
/// variant with that ID (a generated ID is worked out again from its frets); a choice made for
/// another instrument gives the first variant. False when there is none (the chord is drawn
/// as missing).
bool ResolveFingering(const QString& key, const QString& choice, const TJson* custom,
                      TFingering& result, const TInstrument& instrument = GuitarInstrument());

/// Stores a custom fingering under the key, replacing any with the same ID; it becomes last.
void StoreCustomFingering(TJson& custom, const QString& key, const TFingering& f);

/// Removes the custom fingerings with this ID under the key (only "custom-" IDs); a key left
/// without fingerings is removed. True when anything was removed.
bool DeleteCustomFingering(TJson* custom, const QString& key, const QString& id);

/// The choice stored in a song's "diagrams" under exactly the key; empty when there is none.
QString SongDiagramChoice(const TJson& song, const QString& key);

/// One entry of a song's chord list, resolved as every consumer of diagrams draws it.
struct TSongChord {
    QString Name;         ///< the chord as first written in the lyrics
    QString Key;          ///< its chord key
    bool Found = false;   ///< false: draw the missing-fingering placeholder
    TFingering Fingering; ///< the fingering to draw, when found
    QString Caption;      ///< DiagramCaption when found, else the name
};

/// The song chord list of a song object with each chord resolved: its stored choice in
/// "diagrams", then ResolveFingering with its "customDiagrams" on the instrument, then the
/// caption.
QList<TSongChord> ResolveSongChords(const TJson& song,
                                    const TInstrument& instrument = GuitarInstrument());
