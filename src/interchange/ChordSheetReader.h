#pragma once

#include "interchange/SongImport.h"

// Reading plain chord sheets: lines of chord names standing over the lyric lines they belong to,
// as songs are usually pasted from the web.

/// True when the line holds only chord names (and bar lines, dashes, repeat marks such as x2
/// or N.C.), at least one of them a chord.
bool IsChordLine(const QString& line);

/// The song of a chord sheet. Its heading (comments, credits, title, artist, capo) is read by
/// ReadSheetHeading. A chord line over a lyric line becomes inline marks at the chord columns
/// (tabs expanded to eight columns); a chord line over anything else (a blank line, another
/// chord line, a section label, a tab staff) becomes a line of marks of its own; a line that is
/// only a bracketed label such as "[Chorus]" loses its brackets, and the chords after a label
/// such as "Intro: Am C" or "Вступление: Am | Em > 2 раза" become marks after the label. Tab
/// staves are kept as written, and brackets of a lyric line that chords are put into are
/// escaped so that no chord mark lands inside them. The title is the file's heading, else
/// `fallbackTitle`. Notation and key are guessed from the chords.
TSongImport ReadChordSheet(const QString& text, const QString& fallbackTitle);
