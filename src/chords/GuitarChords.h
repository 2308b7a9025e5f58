#pragma once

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

/// The six strings of a fingering, index 0 = string 6 (low E) up to 5 = string 1 (high E):
/// -1 not played, 0 open, 1..24 pressed at that fret.
using TFretArray = std::array<std::int32_t, 6>;

/// One guitar fingering, a plain value record.
struct TFingering {
    QString ID;    ///< library ID ("am-open", "e-minor-9") or custom ID ("custom-{GUID}")
    QString Chord; ///< library: the chord it plays; custom: the chord key it was defined for
    TFretArray Frets{-1, -1, -1, -1, -1, -1};
    std::int32_t BarreFret = 0;  ///< 0 = no barre
    std::int32_t BarreFrom = 0;  ///< first string index under the barre (the thicker end)
    std::int32_t BarreTo = 5;    ///< last string index under the barre (the thinner end)
    std::int32_t FirstFret = 1;  ///< derived: fret number at the top of the drawn diagram
    std::int32_t BassPitch = -1; ///< derived: pitch class of the lowest sounding string, or -1

    bool operator==(const TFingering&) const = default;
};

/// The pitch classes of the open strings, string 6 first (E A D G B E).
inline constexpr std::array<int, 6> kOpenStringPitches = {4, 9, 2, 7, 11, 4};

/// A fingering with FirstFret and BassPitch derived from the frets. Throws EAppError
/// "Six strings required" when `frets` does not hold exactly six entries.
TFingering MakeFingering(const QString& id, const QString& chord, std::span<const int> frets,
                         int barreFret, int barreFrom, int barreTo);
/// Same, for a braced list of frets.
TFingering MakeFingering(const QString& id, const QString& chord, std::initializer_list<int> frets,
                         int barreFret, int barreFrom, int barreTo);

/// True for a barre over more than four strings.
bool IsFullBarre(const TFingering& f);

/// The canonical name of a pitch class (any integer, reduced modulo 12): C C# D Eb E F F# G Ab
/// A Bb B; with `useH`, 10 is "B" and 11 is "H".
QString ChordPitchName(int pitch, bool useH);

/// The pitch class of the note name that starts `text` (A..G, then any number of "#" and "b"),
/// or -1 when it does not start with one. `rest`, when given, receives the text after the note.
int ParseRoot(QStringView text, QString* rest = nullptr);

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

/// The stored form of a custom fingering: id, frets, barreFret, barreFrom, barreTo.
TJson CustomFingeringToJSON(const TFingering& f);

/// Reads a stored custom fingering of the chord `key`. False (and `result` untouched) for any
/// value that is not a complete, playable fingering; never throws.
bool TryReadCustomFingering(const QString& key, const TJson& value, TFingering& result);

/// The library variants of the key followed by the valid custom fingerings stored under it.
/// `custom` is the song's customDiagrams; null or a non-object counts as none.
QList<TFingering> AllVariants(const QString& key, const TJson* custom);

/// The fingering to draw for a chord: the first variant when `choice` is empty, else the
/// variant with that ID. False when there is none (the chord is drawn as missing).
bool ResolveFingering(const QString& key, const QString& choice, const TJson* custom,
                      TFingering& result);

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
/// "diagrams", then ResolveFingering with its "customDiagrams", then the caption.
QList<TSongChord> ResolveSongChords(const TJson& song);
