#pragma once

#include "chords/Instruments.h"
#include "project/JsonMembers.h"

#include <QString>

// Choosing a capo: moving a song's chords to shapes that are easy to play and putting the capo
// on the fret that keeps the song sounding as before. Chords in the lyrics are always what the
// player fingers, so with a capo on fret c they sound c semitones higher than written.

/// The highest fret the search tries; further up the neck a capo cramps the hand and thins
/// the sound.
inline constexpr int kMaxSearchedCapo = 7;

/// The capo the search settled on and what it does to the song.
struct TCapoChoice {
    int Capo = 0;              ///< the fret to put the capo on, 0 for none
    int Steps = 0;             ///< semitones the chords and the key move (negative: down)
    int KeyIndex = 21;         ///< the song's key after the move (the key of the shapes)
    int Difficulty = 0;        ///< how hard the moved chords are; lower is easier
    int CurrentDifficulty = 0; ///< the same for the chords as they are now
    int Barres = 0;            ///< distinct chords that need a barre (or a stretch) after the move
    int CurrentBarres = 0;     ///< the same for the chords as they are now
    /// True when the song as it is plays as easily as it can, so nothing changes.
    bool Unchanged = true;
};

/// How hard the chords of the lyrics are to play, every chord of every mark counted, by the
/// shape its diagram shows: nothing for an open shape (no barre, no fret above 3), 2 for a
/// partial barre or a note above the 3rd fret, 3 for a full barre, one more for a generated
/// shape (on the guitar, whose library knows the others), 4 for a chord without any. Marks
/// that are not chords ("Chorus", "x2") count nothing. Shapes are those of the instrument.
int ChordShapesDifficulty(const QString& lyrics, bool useH,
                          const TInstrument& instrument = GuitarInstrument());

/// Finds the easiest capo for lyrics fingered with the capo on fret `capo` (0: none) in the
/// key `keyIndex`: for every capo 0..kMaxSearchedCapo the chords are moved so that the song
/// sounds the same and scored by ChordShapesDifficulty. A capo is taken only when it lowers
/// the total and does not add barre chords; the easiest wins, then the one with fewer barre
/// chords, then the lower fret; a tie with the song as it is keeps it. Shapes are judged on
/// the instrument.
TCapoChoice FindEasyCapo(const QString& lyrics, int keyIndex, int capo, bool useH,
                         const TInstrument& instrument = GuitarInstrument());

/// FindEasyCapo for a song object, read through its members.
TCapoChoice FindEasyCapo(const TJson& song, const TInstrument& instrument = GuitarInstrument());

/// Moves the song's chords and key by the choice's steps (spelled as the new key wants, as
/// every transposition does) and puts on its capo. Diagram choices stay as they are.
void ApplyCapoChoice(TJson& song, const TCapoChoice& choice);

/// The capo and the key as the user reads them: "Каподастр: 3-й лад, тональность: D" /
/// "Capo: 3rd fret, key: D", or "Без каподастра, тональность: D" / "No capo, key: D"; the key
/// is named in the notation `useH`.
QString CapoAndKeyText(int capo, int keyIndex, bool useH);

/// What the search did, for the status line and the command's output: "Каподастр на 2-м ладу:
/// баррэ 1 → 0" / "Capo on the 2nd fret: barre chords 1 → 0" ("Без каподастра" / "No capo"
/// when it comes off), or "Каподастр не упростит эту песню." / "No capo makes this song
/// easier." when nothing changed.
QString CapoChoiceReport(const TCapoChoice& choice, bool useH);
