#pragma once

#include "project/JsonMembers.h"

#include <QString>

// The project file (.cbk) and the book, cover and song objects it holds.

/// The format tag of a project file.
inline constexpr const char* kBookFormat = "Cantiloom";
/// The version every writer stores.
inline constexpr int kBookVersion = 4;

/// The key of a new song (A minor) until someone chooses one.
inline constexpr int kNewSongKeyIndex = 21;

/// A new song object with every member at its new-song value; the title is in the current
/// interface language.
TJson NewSong();

/// A new book: format, version, a new cover and one new song.
TJson NewBook();

/// The book's "songs" array (borrowed). Throws EAppError when it is missing or not an array.
TJson& BookSongs(TJson& book);
/// The book's "songs" array (borrowed). Throws EAppError when it is missing or not an array.
const TJson& BookSongs(const TJson& book);

/// The book's "cover" object (borrowed). Throws EAppError when missing or not an object.
TJson& BookCover(TJson& book);
/// The book's "cover" object (borrowed). Throws EAppError when missing or not an object.
const TJson& BookCover(const TJson& book);

/// An independent deep copy of a stored object.
TJson CloneJSON(const TJson& value);

/// Reads a project file of any version 1..4 and returns it as a version-4 book. Throws EAppError
/// with a message in the current language when the file cannot be read or is not a project.
TJson LoadBook(const QString& path);

/// Parses project file bytes (as LoadBook does after reading the file).
TJson ParseBookBytes(const QByteArray& bytes);

/// The slow half of ParseBookBytes: the JSON tree of project file bytes, or false when they are
/// not JSON within the structure limits. Makes no messages, so it may run on any thread.
bool ParseBookTree(const QByteArray& bytes, TJson& root);

/// Reads the project file `path` and makes its tree as ParseBookTree does; false for anything
/// that goes wrong, without a message, so that it may run on any thread (LoadBook tells why).
bool ReadBookTreeQuietly(const QString& path, TJson& root);

/// The rest of ParseBookBytes: the book of a tree from ParseBookTree, checked and brought to the
/// current version. Throws as ParseBookBytes does.
TJson BookFromTree(TJson root);

/// The exact bytes WriteBookFile stores: UTF-8 BOM, then the compact ASCII text form.
QByteArray BookFileBytes(const TJson& book);

/// Throws EAppError naming the size when project file bytes are past what LoadBook accepts
/// (bytes, values or nesting), so that nothing is ever saved that could not be opened again.
void CheckBookFileOpens(const QByteArray& bytes);

/// Writes the book atomically, after CheckBookFileOpens. Throws EAppError with the system's
/// message on failure; the old file is then left unchanged.
void WriteBookFile(const QString& path, const TJson& book);

// ---- Read rules of the cover and song members (defaults and out-of-range values). ----

/// Cover "alignment": 0 left, 1 centre, 2 right; anything else reads as 1.
int CoverAlignment(const TJson& cover);
/// Cover "imageMode": "text", "image", "illustration" or "background"; anything else is "text".
QString CoverImageMode(const TJson& cover);
/// Cover "imageFit": "fill" or "fit" (every other value).
QString CoverImageFit(const TJson& cover);
/// Cover "titleSize" as stored (default 36); the cover drawing clamps it to 12..100.
int CoverTitleSize(const TJson& cover);
/// Cover "imageWidthPercent" as stored (default 70).
int CoverImageWidthPercent(const TJson& cover);
/// Cover "imageWidthPercent" clamped to 20..100, as every renderer uses it.
int CoverImageWidthPercentClamped(const TJson& cover);
/// Cover "font" (default "Segoe UI").
QString CoverFont(const TJson& cover);
/// Cover "duplexPrint" (default false).
bool CoverDuplexPrint(const TJson& cover);
/// Cover "bookletPrint": the songbook is exported as an A4 booklet. Only a JSON true turns it
/// on; absent or any other value (a string, a number, null) reads as false.
bool CoverBookletPrint(const TJson& cover);
/// Sets the cover's "bookletPrint" when On and removes it otherwise, so that books which never
/// use the booklet keep exactly the members older versions wrote.
void SetCoverBookletPrint(TJson& cover, bool On);
/// Cover "compactLayout": the songbook's songs follow one another on shared pages to save
/// paper. Read like "bookletPrint": only a JSON true turns it on.
bool CoverCompactLayout(const TJson& cover);
/// Sets the cover's "compactLayout" when On and removes it otherwise.
void SetCoverCompactLayout(TJson& cover, bool On);
/// Cover "spreadLayout": a song that needs two pages starts on a left-hand page, a song a little
/// longer than a page is set smaller. Read like "bookletPrint": only a JSON true turns it on.
bool CoverSpreadLayout(const TJson& cover);
/// Sets "spreadLayout" when On and removes it otherwise, like SetCoverBookletPrint.
void SetCoverSpreadLayout(TJson& cover, bool On);

/// Cover "styledSections": songs are printed with their section labels bold, remarks italic and
/// choruses indented beside a rule. Only a JSON true turns it on; new books are made with it
/// on, and a book without it prints as it always did.
bool CoverStyledSections(const TJson& cover);
/// Sets the cover's "styledSections" when On and removes it otherwise.
void SetCoverStyledSections(TJson& cover, bool On);
/// Cover "lyricsOnly": the songbook is printed without chords, diagrams and tab staves, for the
/// singers. Read like "bookletPrint": only a JSON true turns it on.
bool CoverLyricsOnly(const TJson& cover);
/// Sets the cover's "lyricsOnly" when On and removes it otherwise.
void SetCoverLyricsOnly(TJson& cover, bool On);
/// Cover "alphabeticalIndex": the songbook ends with an index of titles and first lines. Read
/// like "bookletPrint": only a JSON true turns it on.
bool CoverAlphabeticalIndex(const TJson& cover);
/// Sets "alphabeticalIndex" when On and removes it otherwise, like SetCoverBookletPrint.
void SetCoverAlphabeticalIndex(TJson& cover, bool On);

/// Song "keyIndex": 0..23; anything else reads as 21 (A minor).
int SongKeyIndex(const TJson& song);
/// Song "notation" as read: "H/B" or "B/Bb" (every other value).
QString SongNotation(const TJson& song);
/// True when the song's chords are written in the H/B system.
bool SongUseH(const TJson& song);
/// Song "diagramPlacement": "left", "right", "bottom" or "hidden"; anything else is "bottom".
QString SongDiagramPlacement(const TJson& song);
/// Song "diagramWidthMM" as stored (default 20).
int SongDiagramWidthMM(const TJson& song);
/// Song "diagramWidthMM" clamped to 14..30, as the renderers use it.
int SongDiagramWidthMMClamped(const TJson& song);
/// Song "showBassNote" (default false).
bool SongShowBassNote(const TJson& song);
/// Song "sameAuthor" (default false).
bool SongSameAuthor(const TJson& song);
/// Song "diagrams": the stored object, or an empty object when absent or not an object.
const TJson& SongDiagrams(const TJson& song);
/// Song "customDiagrams": the stored object, or an empty object when absent or not an object.
const TJson& SongCustomDiagrams(const TJson& song);

/// The highest fret a capo is put on.
inline constexpr int kMaxCapoFret = 12;
/// Song "capo": the fret 1..12 the capo sits on, 0 without one. A value that is not a whole
/// number 0..12 (a fraction, 13, a Boolean, text) reads as 0; a string holding a decimal
/// integer counts as that number, as for every number member.
int SongCapo(const TJson& song);
/// Stores "capo" for a fret 1..12 and removes it otherwise, so that songs without a capo keep
/// exactly the members older versions wrote.
void SetSongCapo(TJson& song, int fret);
/// The printed capo line, "Каподастр: 3-й лад" / "Capo: 3rd fret"; empty for 0 or a fret
/// outside 1..12.
QString CapoLine(int fret);
