#pragma once

#include "chords/GuitarChords.h"
#include "export/SongPdfLayout.h"
#include "project/JsonMembers.h"

#include "music/LyricParagraphs.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TPdfDocument;

// One song as PDF pages: the title and author lines, the lyrics with every chord above the
// character it precedes, the date of composition, the chord diagrams beside or below the lyrics
// and the page numbers, laid out with the page flow of TSongPdfLayout.

/// Lays the song object (only read) onto new pages appended to Document; the song's k-th page
/// carries the number FirstPageNumber + k when the profile asks for page numbers. Earlier pages
/// are never touched. A character no face has is printed as "□", and the document's
/// MissingCharacterWarnings name the song and the place (UnsupportedCharacterInSong). Throws
/// EAppError ("Invalid PDF page profile", "PDF document is missing", the page-flow errors, the
/// font errors) with the document partly filled.
void AddSongPages(TPdfDocument* Document, const TJson& Song, const TPdfPageProfile& Profile,
                  int FirstPageNumber);

/// What laying a song out reads of it whatever the page and the scale: its chords and its
/// lyric lines, read once for a song that a flow lays out several times.
struct TSongReading {
    /// The chords that get diagrams (none when they are hidden).
    QList<TSongChord> Chords;
    /// The lyric lines with their tabs expanded, as printed (sections set off when styled).
    QStringList Lines;
    /// By line, when sections are set off; empty otherwise.
    std::vector<TLyricParagraphLine> Paragraphs;
    /// The last line that is not blank; -1 for none.
    qsizetype Last = -1;
    /// By line: whether it is a line of a tab staff, and whether it only names a section.
    std::vector<bool> TabStaff;
    std::vector<bool> LabelOnly;
};

/// Reads Song (only read) for laying it out with Profile's styles and instrument; the result
/// may be handed to every layout of the song with those (TSongFlow::Reading).
std::shared_ptr<const TSongReading> ReadSongForLayout(const TJson& Song,
                                                      const TPdfPageProfile& Profile);

struct TSongFlow;

/// Lays the song onto Document in a continuous flow of songs (see TSongFlow): on the last page
/// or on new pages, side diagrams only beside its rows, without page numbers. Fills Flow's
/// results. Throws what AddSongPages throws.
void AddSongFlowPages(TPdfDocument& Document, const TJson& Song, const TPdfPageProfile& Profile,
                      TSongFlow& Flow);

/// Draws a page's number centred at the foot of the page (zero-based index Page), as every
/// song page carries it when the profile asks for page numbers.
void DrawPdfPageNumber(TPdfDocument& Document, const TPdfPageProfile& Profile, int Page,
                       qint64 Number);

/// Lays out the song on a new document of the profile's page size and saves it as FileName,
/// numbering from 1; viewers show the song's title as the document's. Returns the warnings of
/// characters printed as "□". On any error (EAppError) nothing is written and an existing file
/// stays.
QStringList ExportSongPDF(const TJson& Song, const QString& FileName,
                          const TPdfPageProfile& Profile);

/// Draws one chord diagram with vector operations on the selected page, into the box with its
/// top-left corner at (X, Y), Width wide and Width × 205 / 160 high. Missing draws the caption
/// and a "?" placeholder instead of the grid.
void DrawPdfChordDiagram(TPdfDocument& Document, double X, double Y, double Width,
                         const QString& Caption, const TFingering& Fingering, bool Missing);
