#pragma once

#include "project/JsonMembers.h"

#include <QString>
#include <QStringList>

// Editions of the same songs: the lyrics-only edition is the songs with their lyrics filtered
// (LyricsOnlyText) and no diagrams, made before anything is laid out, so that every export,
// page plan, contents and index treats it like any other book.

/// A copy of the song for the lyrics-only edition: its lyrics without chords, tab staves and
/// instrumental rows, its diagrams hidden; every other member as it is.
TJson LyricsOnlySong(const TJson& Song);

/// The song files a book prints one song as.
enum class TSongPrintKind { Pdf, Png };

/// Exports Song as its songbook prints it: sections set off when Cover's "styledSections" is on,
/// the lyrics-only edition when Cover's "lyricsOnly" is on or LyricsOnly asks for it. Returns
/// the warnings of ExportSongPDF (none for a PNG); throws what the exports throw.
QStringList ExportSongAsPrinted(const TJson& Song, const TJson& Cover, const QString& Target,
                                TSongPrintKind Kind, bool LyricsOnly = false);

/// A copy of the book with every song as LyricsOnlySong makes it. Throws EAppError when the
/// book has no songs array.
TJson LyricsOnlyBook(const TJson& Book);
