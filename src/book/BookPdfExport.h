#pragma once

#include "export/SongPdfLayout.h"
#include "project/JsonMembers.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TPdfDocument;

// The whole songbook as one print-ready PDF: the cover as a full-page picture, optionally a
// blank reverse, the table of contents and every song, all numbered as physical pages (the
// cover is page 1).

/// One printed line of the table of contents.
struct TContentsLine {
    QString Caption;       ///< one wrapped piece of a song title, or the empty-book message
    int Page = 0;          ///< which contents page, counting from 0
    int SongIndex = -1;    ///< index in the book's song list; -1 for the empty-book message
    double Y = 0;          ///< top of the line in points from the top edge of the page
    bool LastLine = false; ///< the last piece of a title: only it gets leaders and a page number
    bool Italic = false;   ///< set in italic (a first line in the alphabetical index)
};

/// One entry of a list printed like the table of contents: a title (or a first line of the
/// alphabetical index) and the song whose first page it shows.
struct TContentsEntry {
    QString Caption;
    int SongIndex = -1;
    bool Italic = false;
    QString Title; ///< the song's stored title, naming it in warnings of missing characters
};

/// Options of the songbook export that a command may ask for beyond the cover's own; each is
/// OR'ed with its cover member ("bookletPrint", "alphabeticalIndex", "compactLayout",
/// "lyricsOnly").
struct TBookExportOptions {
    bool Booklet = false;
    bool Index = false;
    bool Compact = false;
    bool Spreads = false; ///< or "spreadLayout": songs on facing pages (AddSpreadSongPages)
    bool LyricsOnly = false;
};

/// The songbook PDF as the export writes it, held in memory, with the page numbers a viewer of
/// it needs to find the songs.
struct TBookPdfImage {
    QByteArray Bytes;            ///< the complete file, booklet sheets when Booklet
    QStringList Warnings;        ///< as ExportBookPDF returns them
    int PageCount = 0;           ///< A5 pages of the book, before any imposition
    std::vector<int> StartPages; ///< by song, the 1-based page of its heading
    std::vector<int> EndPages;   ///< by song, the 1-based page where it ends
    bool Duplex = false;         ///< printed on both sides, page 1 a right-hand page
    bool Booklet = false;        ///< imposed two pages per A4 landscape sheet side
    int PageTurns = 0;           ///< inside songs, as PageTurnsInsideSongs counts them
};

/// The book's first page, its cover, drawn as a picture before the rest of the book is made,
/// for a viewer to show while it waits.
struct TBookCoverDraft {
    QImage Picture;    ///< the cover at kCoverDraftDpi, as the book's first page prints it
    QSizeF PagePoints; ///< the size of the book's pages in points
    bool Duplex = false;
    bool Booklet = false;
};

/// Receives the cover's draft on the thread that makes the book.
using TBookCoverDraftReady = std::function<void(TBookCoverDraft Draft)>;

/// The resolution of the cover's draft: sharp on a screen at any zoom that shows the whole
/// page, and quick to draw.
inline constexpr double kCoverDraftDpi = 150;

/// Builds the songbook PDF of Book in memory exactly as ExportBookPDF writes it to a file.
/// Throws what ExportBookPDF throws, except the errors of writing the file. CoverDraft, when
/// given, receives the cover's draft as soon as its picture is read, before the cover is drawn
/// for print; an exception it throws ends the build.
TBookPdfImage BuildBookPDF(const TJson* Book, const TPdfPageProfile& Profile,
                           const TBookExportOptions& Options = {},
                           const QString& ProjectFile = QString(),
                           const TBookCoverDraftReady& CoverDraft = {});

/// Builds the songbook PDF of Book and saves it as FileName, replacing an existing file only
/// when everything succeeded. With Options.Booklet, or when the cover asks for it
/// ("bookletPrint"), the same A5 pages are imposed two per side of A4 landscape sheets for
/// folding (BookletImposition). With Options.Compact or the cover's "compactLayout", the songs
/// follow one another on shared pages (AddCompactSongPages) and the contents name the pages of
/// their headings. With Options.Index, or "alphabeticalIndex", an alphabetical index of titles and
/// first lines follows the last song (BookPdfIndex). With Options.LyricsOnly or "lyricsOnly" the
/// songs are printed as LyricsOnlySong makes them; with the cover's "styledSections" (or
/// Profile.StyledSections) their sections are set off. The file opens with bookmarks of the
/// contents, every song and the index, its contents and index lines link to the songs, and
/// viewers show the cover title; a booklet carries the title only.
/// Returns the warnings of characters no face has, printed as "□", each place once in book
/// order. Throws EAppError: "The current book cover renderer requires an A5 page profile",
/// "Invalid PDF page profile", "Songbook is missing" (a null or non-object Book), and the errors
/// of the cover image, the song layout, the PDF writer and the file system.
QStringList ExportBookPDF(const TJson* Book, const QString& FileName,
                          const TPdfPageProfile& Profile, const TBookExportOptions& Options = {});

/// ExportBookPDF for a book read from ProjectFile: without a cover title, viewers show the
/// project file's name without its extension as the document's title. PageTurns, when given,
/// receives the page turns inside songs (PageTurnsInsideSongs; double-sided with the duplex
/// option or a booklet).
QStringList ExportBookPDF(const TJson* Book, const QString& FileName,
                          const TPdfPageProfile& Profile, const TBookExportOptions& Options,
                          const QString& ProjectFile, int* PageTurns = nullptr);

/// The note after a songbook export: "Page turns inside songs: N", in the interface language.
QString PageTurnsNote(int PageTurns);

/// Lays out the table of contents of Book into Lines (cleared first) and returns the number of
/// contents pages, at least 1. A title is kept on one page unless it is taller than a page. A
/// character of a title that no face has is reported as the song's own title reports it. With
/// WithIndex a book with songs gets the line "Алфавитный указатель" / "Index" after them; its
/// SongIndex is the song count, so its page number is the one after the songs' start pages.
int LayoutContents(TPdfDocument& Document, const TJson& Book, const TPdfPageProfile& Profile,
                   std::vector<TContentsLine>& Lines, bool WithIndex = false);

/// A song's title as the contents and the bookmarks show it: trimmed, tabs expanded, "Без
/// названия" / "Untitled" when blank.
QString ContentsTitle(const TJson& Song);

/// Lays out Entries like the table of contents into Lines (cleared first) and returns the number
/// of pages, at least 1. An entry is kept on one page unless it is taller than a page.
int LayoutContentsEntries(TPdfDocument& Document, const TPdfPageProfile& Profile,
                          const std::vector<TContentsEntry>& Entries,
                          std::vector<TContentsLine>& Lines);

/// Breaks a title into pieces at most MaxWidth points wide in "Segoe UI" 11 pt (italic when
/// asked), after the last space that fits where there is one, each piece trimmed at its right
/// end.
QStringList WrapContentsCaption(TPdfDocument& Document, const QString& Text, double MaxWidth,
                                bool Italic = false);

/// Draws the headings and the lines of the table of contents onto the ContentsPages pages from
/// FirstPage on: dot leaders and the song's first page number (StartPages, 1-based, by song) on
/// the last line of every title.
void DrawContents(TPdfDocument& Document, const TPdfPageProfile& Profile,
                  const std::vector<TContentsLine>& Lines, const std::vector<int>& StartPages,
                  int FirstPage, int ContentsPages);

/// DrawContents under other headings: Heading on the first of the Pages pages,
/// ContinuedHeading on the following ones.
void DrawContentsPages(TPdfDocument& Document, const TPdfPageProfile& Profile,
                       const std::vector<TContentsLine>& Lines, const std::vector<int>& StartPages,
                       int FirstPage, int Pages, const QString& Heading,
                       const QString& ContinuedHeading);

/// Makes every line of a song's entry (all wrapped pieces) on the pages from FirstPage a link
/// to the song's first page (StartPages, 1-based, by song).
void LinkContentsLines(TPdfDocument& Document, const TPdfPageProfile& Profile,
                       const std::vector<TContentsLine>& Lines, const std::vector<int>& StartPages,
                       int FirstPage);
