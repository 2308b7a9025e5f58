#pragma once

#include "export/SongPdfLayout.h"
#include "project/JsonMembers.h"

#include <memory>
#include <vector>

class TPdfDocument;
struct TSongReading;

// Songs that follow one another on the same pages (the songbook's paper-saving layout): a song
// may begin where the previous one ended, side diagrams stand only beside the song's own rows
// and every diagram that does not fit there joins the rows below its last line, which are kept
// on the page of that line.

/// Where one lyric line of a song landed.
struct TFlowLine {
    int Page = -1; ///< relative to the song's first page; -1 when the line printed no row
    int Rows = 0;
};

/// Where a song of the continuous flow begins and where it ended up.
struct TSongFlow {
    /// Begins on the document's last page at StartY instead of on a new page.
    bool ContinuePage = false;
    double StartY = 0;
    /// When positive, only measures: the layout stops once the song would reach below it.
    double MeasureLimit = 0;
    /// When positive, only measures whether the song fits so many pages: the layout stops once
    /// it would begin one more.
    int PageLimit = 0;
    /// The lyric line (0-based) that begins a new page unless it begins one anyway; -1 for none.
    int BreakBeforeLine = -1;
    /// The song read beforehand (ReadSongForLayout) with the profile's styles and instrument,
    /// for a song laid out several times; null to read it for this layout.
    std::shared_ptr<const TSongReading> Reading;

    /// Whether the layout stopped at MeasureLimit or PageLimit.
    bool TooTall = false;
    /// The zero-based document page that holds the song's heading.
    int HeadingPage = 0;
    /// How far down the last page the song reaches (text or diagrams).
    double EndY = 0;
    /// The bottom of the fourth lyric row on the first page (of the song's last row when it has
    /// fewer); infinite when a measured song stopped before its fourth row.
    double FourRowsY = 0;
    /// By lyric line (0-based, up to the last line that is not blank): the page of its first
    /// row relative to the song's first page, and its rows; a line without rows has page -1.
    std::vector<TFlowLine> Lines;
    /// The lyric rows on each page of the song, from its first page.
    std::vector<int> PageRows;
};

/// The size of a song laid out as one block from the top of a page.
struct TSongBlockSize {
    double Height = 0;     ///< from the top of the heading to the end; infinite beyond a page
    double HeadHeight = 0; ///< the heading, the credits and the first four lyric rows
};

/// The side of the lyrics the diagrams of a continuous flow stand at: -1 left, +1 right, 0 none
/// (below the lyrics).
int FlowDiagramSide(const QString& Placement, bool Side);

/// How tall the diagram rows below the song's last line will be, from that line's bottom, with
/// the last row ending at LastRowBottom on the current page (0 when every diagram stands beside
/// the rows).
double FlowBelowHeight(const TSongPdfLayout& Layout, int Side, double LastRowBottom);

/// Plans one position per chord in Layout.Slots for the continuous flow: a side column only
/// beside the lyric rows of each page (at the right, a second column where the rows leave room),
/// the rest in rows of full width below the last line, continuing on new pages.
void PlanFlowDiagramSlots(TSongPdfLayout& Layout, int Side);

/// Measures a song for the continuous flow without drawing anything, from the top of a page of
/// the profile down to Reach points below it (at most a page): the document's pages stay as they
/// are. Whatever lies beyond Reach measures as infinite. Reading, when given, is the song read
/// beforehand (TSongFlow::Reading). Needs a page in the document. Throws what laying the song
/// out throws.
TSongBlockSize MeasureSongBlock(TPdfDocument& Document, const TJson& Song,
                                const TPdfPageProfile& Profile, double Reach,
                                std::shared_ptr<const TSongReading> Reading = {});

/// The least height the song can take, from its title and lines alone: the title's first line,
/// the gaps of the heading, and a row for every lyric line that is not blank, of chords and text
/// or of text only; half the rows when Columns (a lyrics-only song may stand in two columns).
/// Cheap beside measuring.
double SongHeightAtLeast(const TJson& Song, bool Columns = false);
