#pragma once

#include "music/MusicTheory.h"

#include <QString>
#include <QStringView>

// Moving chords, lyrics and keys by semitones, and telling chord symbols from other text in
// chord marks. A symbol is read in the song's notation (H/B or B/Bb) and written back in the
// same notation, spelled with sharps or flats as the target key wants.

/// A chord symbol taken apart: the root, the quality as written, and an optional slash bass.
struct TChordSymbol {
    int Root = -1;  ///< pitch class 0..11 of the root
    QString Suffix; ///< everything between the root and the slash bass, as written
    int Bass = -1;  ///< pitch class of the note after "/", or -1 without a slash bass
};

/// Reads `text` (no blanks around it) as one chord symbol: a root letter (A..G, and H in H/B,
/// where B is B flat), up to two accidentals ("#", "b"), a quality made only of the usual chord
/// words, numbers and signs (m, maj, dim, sus4, add9, 7, b5, (#9), +, ...) and optionally "/"
/// and a bass note. False for anything else, such as "Chorus", "x2" or "N.C.".
bool ParseChordSymbol(QStringView text, bool useH, TChordSymbol& chord);

/// True when `text` (no blanks around it) is a chord symbol in either notation (H counts).
bool LooksLikeChord(QStringView text);

/// True when the key (0..23) has flats in its signature: Db, Eb, F, Ab, Bb major and C, D,
/// Eb, F, G, Bb minor. G# minor and F# major count as sharp keys, as the key list names them.
/// Any other index gives false.
bool KeyPrefersFlats(int keyIndex);

/// The key `steps` semitones away, major staying major and minor minor. An index outside
/// 0..23 is taken as A minor, as a song reads it.
int TransposeKeyIndex(int keyIndex, int steps);

/// The chord moved by `steps` semitones: the root and a slash bass move, the suffix stays.
/// The new names come from the notation (`useH`) with flats when `preferFlats` is set. Blanks
/// around the symbol and between several symbols of one mark ("Am  E7") are kept; text that is
/// not a chord, and any text when steps is a multiple of 12, comes back unchanged.
QString TransposeChord(const QString& chord, int steps, bool useH, bool preferFlats);

/// The lyrics with every chord mark moved by `steps` semitones (TransposeChord); everything
/// outside the marks, escaped brackets and marks that are not chords stay as they are.
QString TransposeLyrics(const QString& lyrics, int steps, bool useH, bool preferFlats);

/// The name of a pitch class in a key (0..23) as a guitarist reads it there: the key's own
/// notes as its signature writes them; a lowered II, III, VI or VII with a flat and a raised IV
/// with a sharp (key G: Bb, Eb, F; key E: C, D, G; key F: Db, Ab, B); in minor the raised
/// III, VI and VII with sharps. A name that would need a double accidental, E#, B#, Fb or Cb
/// takes the key's plain sharp or flat name. In H/B, B natural is "H" and B flat "B". A key
/// outside 0..23 names with sharps.
QString PitchNameInKey(int pitch, int keyIndex, bool useH);

/// TransposeChord with every root and slash bass named for the key the chord is moved into
/// (PitchNameInKey); a slash bass that is the chord's own third, fifth or seventh is named
/// from the chord's root instead (A/C# in C major).
QString TransposeChordInKey(const QString& chord, int steps, bool useH, int keyIndex);

/// TransposeLyrics with every chord named for the key the song is moved into.
QString TransposeLyricsInKey(const QString& lyrics, int steps, bool useH, int keyIndex);
