#pragma once

#include "interchange/SongImport.h"

#include <QString>
#include <QStringList>

// The top of a chord sheet: what it says about the song rather than what is sung. Sheets saved
// from chord websites start with "# key: value" comments; sheets pasted by hand with a title,
// the artist, credits ("Слова: …", "Music by …") and the capo, up to a blank line.

/// The fret of a line that says only where the capo goes: "Capo 2", "Capo: 3rd fret",
/// "Capo on IV", "Каподастр: 2 лад", "Каподастр на 2-м ладу"; 0 for any other line.
int CapoLineFret(const QString& line);

/// Reads a credit line into the song's credits and returns true: "Музыка и слова — X",
/// "Слова и музыка X", "Words and music by X" (lyricist and composer X, one author); "Слова: X",
/// "Сл. X", "Lyrics by X", "Words: X" (lyricist); "Музыка: X", "Муз. X", "Music by X",
/// "Music: X" (composer); several joined by commas or semicolons ("Сл. X, муз. Y"). Dashes,
/// colons and a final full stop around the names are trimmed. False, and the song unchanged,
/// for any other line.
bool ReadCreditLine(const QString& line, TImportedSong& song);

/// True when the line starts with a section label that makes it no heading: "Вступление:",
/// "Intro.", a label alone, or a label followed by chords ("Intro G D Em C x2").
bool StartsWithSectionLabel(const QString& line);

/// Reads the heading of a chord sheet (its lines with tabs expanded) into the song and returns
/// the index of the first line that belongs to the lyrics. In order: "#" lines and blank lines
/// before anything else are comments ("# title:" names the song, "# artist:", "# author:",
/// "# lyricist:", "# composer:", "# capo:", "# key:" fill what they name, other keys are
/// dropped); credit lines at the top fill the credits; then a heading line followed by lines
/// that are each a capo line, a credit line or a name alone (the artist: at most four
/// capitalised words, no chord, no sentence punctuation) and then a blank line names the song.
/// The artist becomes lyricist and composer when both are still empty.
qsizetype ReadSheetHeading(const QStringList& lines, TImportedSong& song);
