#pragma once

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
    /// True when the song as it is plays as easily as it can, so nothing changes.
    bool Unchanged = true;
};

/// How hard the chords of the lyrics are to play, every chord of every mark counted: nothing
/// for a chord whose best library fingering stays in the open position (no fret above 3), more
/// for a barre or a shape higher up, more for a chord only a generated fingering plays, most
/// for a chord without any fingering. Marks that are not chords ("Chorus", "x2") count nothing.
int ChordShapesDifficulty(const QString& lyrics, bool useH);

/// Finds the easiest capo for lyrics fingered with the capo on fret `capo` (0: none) in the
/// key `keyIndex`: for every capo 0..kMaxSearchedCapo the chords are moved so that the song
/// sounds the same and scored by ChordShapesDifficulty. The easiest wins; on a tie the capo
/// the song already has, then the lower fret.
TCapoChoice FindEasyCapo(const QString& lyrics, int keyIndex, int capo, bool useH);

/// FindEasyCapo for a song object, read through its members.
TCapoChoice FindEasyCapo(const TJson& song);

/// Moves the song's chords and key by the choice's steps (spelled as the new key wants, as
/// every transposition does) and puts on its capo. Diagram choices stay as they are.
void ApplyCapoChoice(TJson& song, const TCapoChoice& choice);

/// The capo and the key as the user reads them: "Каподастр: 3-й лад, тональность: D" /
/// "Capo: 3rd fret, key: D", or "Без каподастра, тональность: D" / "No capo, key: D"; the key
/// is named in the notation `useH`.
QString CapoAndKeyText(int capo, int keyIndex, bool useH);

/// What the search did, for the status line and the command's output: CapoAndKeyText of the
/// new capo and key, or a note that the chords were already the easiest and nothing changed.
QString CapoChoiceReport(const TCapoChoice& choice, bool useH);
