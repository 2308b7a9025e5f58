#pragma once

#include "interchange/SongImport.h"

// Reading ChordPro: directives in braces, chords inline in brackets, several songs per file.

/// The most {define} lines one file may hold; a file with more is refused.
inline constexpr int kMaxDefineLines = 10000;

/// The songs of a ChordPro text, split at {new_song} and at a second {title} after sung lines.
/// Title, artist, lyricist, composer and key fill the song's members, also when given as
/// {meta: NAME VALUE}; capo sets the capo, copyright or year the date when it is empty.
/// Comments and the subtitle become remark lines "(text)"; {start_of_X} sections are read as
/// lyrics under a heading line (their label, else the name of their kind, in the song's own
/// language: Russian when its lyrics hold Cyrillic), and their end closes the paragraph; tab
/// and text blocks are kept as written, the chords of a grid become chord marks, ABC, LilyPond
/// and SVG notation is left out with a note. Several directives may share a line, and text
/// after them is a lyric line; a brace cue such as "{Spoken}" before lyrics stays lyrics.
/// Escapes, continued lines and markup are resolved; "[Chorus]" alone on a line is a section
/// label. A directive whose selector names another instrument than the book's is skipped,
/// a section with it up to its end. {transpose: N} moves the chords after it; {define} and
/// {chord} lines with frets, in the keyword or the older positional form, become the song's
/// own fingerings; annotations ("[*riff]") stay as written. Unknown directives are skipped
/// with a note, style and layout ones quietly. `{x_notation}` and `{x_composition_date}`,
/// written by this program, restore the notation and the date.
/// Throws EAppError only when the text holds more than kMaxImportedSongs songs or more than
/// kMaxDefineLines {define} lines.
TSongImport ReadChordPro(const QString& text, const QString& fallbackTitle);

/// True when one of the first non-blank lines of the text is a ChordPro directive such as
/// {title: ...}, so that a .txt file written in ChordPro is read as such.
bool LooksLikeChordPro(const QString& text);
