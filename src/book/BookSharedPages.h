#pragma once

#include "export/SongPdfLayout.h"

#include <set>

class TPdfDocument;

// What the songbook's flows that let songs share a page have in common: the frame of the page
// they fill, the rule between two songs on one page, and numbering each page once it is full.

/// The pages of a flow of songs appended to a document, from its current end.
class TBookSharedPages {
public:
    /// Starts at the end of Document; Profile is the songbook's.
    TBookSharedPages(TPdfDocument& Document, const TPdfPageProfile& Profile);

    /// Draws on the document's last page the thin grey rule between a song that ends at EndY
    /// and the next one, in the middle of the gap between them.
    void DrawSongRule(double EndY);

    /// Numbers (when the profile asks for numbers) every page before End that is not finished
    /// yet, except those in Blank, and hands it to compression.
    void FinishPagesBefore(int End, const std::set<int>& Blank = {});

    double Top;    ///< the top margin's line
    double Bottom; ///< the bottom margin's line
    double Left;   ///< the left margin's line
    double Right;  ///< the right margin's line
    double Gap;    ///< the space between two songs on one page, with the rule in its middle
    /// The profile songs are laid out with: the flow numbers the pages itself.
    TPdfPageProfile SongProfile;

private:
    TPdfDocument& FDocument;
    TPdfPageProfile FProfile;
    int FUnfinished; // the first page not numbered and finished yet
};
