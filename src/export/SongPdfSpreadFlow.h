#pragma once

#include "export/SongPdfCompactFlow.h"
#include "export/SongPdfLayout.h"
#include "project/JsonMembers.h"

#include <vector>

class TPdfDocument;

// Songs laid out for a musician at a music stand: a song that a smaller type fits on fewer pages
// is set a little smaller, a song that needs two pages starts on a left-hand page of a
// double-sided book so that both lie open at once, and a song that fits one page is never split.
// The planner decides a song's scale and where it starts before the song is drawn.

/// The smallest scale a song is set at to spare it a page.
constexpr double kSpreadMinScale = 0.88;

/// The fewest of a song's rows its last page should hold: a page turned for a row or two
/// costs the player a page turn for almost nothing.
constexpr int kSpreadLastPageRows = 4;

/// A profile whose page and margins are 1 / Scale times as large: a song laid out on it and
/// drawn Scale times its size (TPdfDocument::SetDrawingScale) fills the real page's margins.
TPdfPageProfile ScaledPageProfile(const TPdfPageProfile& Profile, double Scale);

/// How a song is set in the facing-pages flow.
struct TSongSpreadFit {
    double Scale = 1;  ///< the type, rows, gaps and diagrams together
    int Pages = 1;     ///< 1, or 2 for a song that needs more than one page
    double Height = 0; ///< for a one-page song, its height on the real page in points
};

/// Measures Song (only read) for the facing-pages flow without drawing: whole at full size
/// first; a song longer than a page is set at the largest scale, in hundredths down to
/// kSpreadMinScale, at which it fits one page. Reading, when given, is the song read beforehand
/// (TSongFlow::Reading); TooTallAtFullSize tells that the song is known to need more than a
/// page at full size. Needs a page in the document. Throws what laying the song out throws.
TSongSpreadFit FitSongToSpread(TPdfDocument& Document, const TJson& Song,
                               const TPdfPageProfile& Profile,
                               std::shared_ptr<const TSongReading> Reading = {},
                               bool TooTallAtFullSize = false);

/// For a song that takes more than two pages at full size: the largest scale, in hundredths down
/// to kSpreadMinScale, at which it fits two pages from the top of a new page, or 1 when none
/// does. Reading as for FitSongToSpread. Needs a page in the document; pages added while
/// measuring are removed again.
double TwoPageSpreadScale(TPdfDocument& Document, const TJson& Song, const TPdfPageProfile& Profile,
                          std::shared_ptr<const TSongReading> Reading = {});

/// For a song of the continuous flow laid out over LastPage + 1 pages whose last page holds
/// fewer than kSpreadLastPageRows rows: the lyric lines (0-based) before which its next-to-last
/// page could end instead so that the last page holds enough, best first: the latest line
/// that begins a paragraph, as long as no more than half that page's rows move, then the latest
/// line of all; each leaves the next-to-last page at least one line. Empty when nothing needs to
/// move or nothing can.
std::vector<int> EarlierPageBreaks(const TSongFlow& Flow, int LastPage);

/// Whether Song, set at full size from StartY on the document's last page (a left-hand one),
/// ends on the page after it, so that it lies open whole, with its heading and at least
/// kSpreadLastPageRows rows on each of the two pages. Reading as for FitSongToSpread. Only
/// measures: the document stays as it is. Throws what laying the song out throws.
bool SongEndsOnTheSpread(TPdfDocument& Document, const TJson& Song, const TPdfPageProfile& Profile,
                         double StartY, std::shared_ptr<const TSongReading> Reading = {});

/// Whether a song that needs Pages pages, starting on the next new page of a document that
/// holds PageCount pages, first needs a blank page so that it begins on a left-hand page (an
/// even page number, the cover being page 1) of a double-sided book.
bool SpreadNeedsBlankPage(int Pages, int PageCount, bool DoubleSided);

/// The page turns a player meets inside songs that run from page First[k] to page Last[k]
/// (1-based numbers, by song): in a double-sided book one after every odd (right-hand) page a
/// song continues past, in a one-sided book one at every page it continues on.
int PageTurnsInsideSongs(const std::vector<int>& First, const std::vector<int>& Last,
                         bool DoubleSided);
