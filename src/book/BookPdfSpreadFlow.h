#pragma once

#include "export/SongPdfLayout.h"
#include "project/JsonMembers.h"

#include <vector>

class TPdfDocument;

// The songbook's facing-pages flow: every song set at the scale and started on the page the
// facing-pages planner (SongPdfSpreadFlow) chooses for it.

/// Where the songs of a flow lie: 1-based page numbers, by song.
struct TSongPageSpans {
    std::vector<int> First; ///< the page of the song's heading
    std::vector<int> Last;  ///< the song's last page
};

/// Appends the songs of the array Songs to Document, the first on a new page. A song longer
/// than a page is set smaller when that spares it a page (FitSongToSpread); one that then fits
/// a page starts a new page, or with Compact follows the previous song on its page, after a gap
/// with a thin grey rule, when all of it fits there; a longer one starts a new page, in a
/// DoubleSided book a left-hand one, after a page left blank when needed. Every page but a blank
/// one gets its number (when the profile asks for them) and is handed to compression once it
/// is full. Throws what laying out a song throws.
TSongPageSpans AddSpreadSongPages(TPdfDocument& Document, const TJson& Songs,
                                  const TPdfPageProfile& Profile, bool Compact, bool DoubleSided);
