#pragma once

#include "interchange/SongImport.h"

// Reading ChordPro: directives in braces, chords inline in brackets, several songs per file.

/// The songs of a ChordPro text. Title, artist, lyricist, composer and key fill the song's
/// members, also when given as {meta: NAME VALUE}; subtitle, capo and comments become lyric
/// lines; every {start_of_X} section is read as lyrics with chords under a heading line (its
/// label, else the name of its kind), except tab, grid, abc, ly, svg and textblock, which are
/// kept as written; {transpose: N} moves the chords after it; {define} lines, in the keyword or
/// the older positional form, become the song's own fingerings; annotations ("[*riff]") stay as
/// written. Directives that are not known are skipped with a note. `{x_notation}` and
/// `{x_composition_date}`, written by this program, restore the notation and the date.
/// Throws EAppError only when the text holds more than kMaxImportedSongs songs.
TSongImport ReadChordPro(const QString& text, const QString& fallbackTitle);

/// True when one of the first non-blank lines of the text is a ChordPro directive such as
/// {title: ...}, so that a .txt file written in ChordPro is read as such.
bool LooksLikeChordPro(const QString& text);
