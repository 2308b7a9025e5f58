#pragma once

#include "chords/Instruments.h"
#include "project/JsonMembers.h"

#include <QString>

// Writing songs as ChordPro, readable by other chord programs and by this program's reader.

/// One song as ChordPro: {title}, the credits ({artist} for one author of words and music, else
/// {lyricist} and {composer}), {key}, the song's notation and date as x_ directives other
/// programs ignore, its own fingerings as {define} lines (the chosen one of a chord last), then
/// the lyrics with their chords inline. Chords are written in B/Bb, the spelling ChordPro knows;
/// a remark in parentheses alone on its line is written as a {comment}; a lyric line that would
/// read as a directive or a comment of the file is escaped ("\{", "\#"), as are backslashes.
/// The {define} lines are the song's fingerings for the instrument.
QString ChordProSongText(const TJson& song, const TInstrument& instrument = GuitarInstrument());

/// Every song of the book, separated by {new_song} lines; a book of another instrument than the
/// six-string guitar starts with {x_instrument: ID}.
QString ChordProBookText(const TJson& book);

/// Writes ChordProSongText as UTF-8 atomically, after {x_instrument: ID} for another instrument
/// than the six-string guitar. Throws EAppError on failure; an existing file is then left as
/// it was.
void ExportSongChordPro(const TJson& song, const QString& path,
                        const TInstrument& instrument = GuitarInstrument());

/// Writes ChordProBookText as UTF-8 atomically. Throws EAppError on failure; an existing file
/// is then left as it was.
void ExportBookChordPro(const TJson& book, const QString& path);
