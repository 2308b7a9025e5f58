#pragma once

#include <vector>

// How a printed songbook lies open in the hands: a double-sided book shows two facing pages at a
// time, page 1 alone on the right like the first page of any book; a one-sided one shows one
// page at a time. The reader feels where a song makes them turn the page.

/// What a reader sees at once, as 1-based page numbers; 0 where the place stays empty.
struct TPageSpread {
    int Left = 0;
    int Right = 0;

    friend bool operator==(const TPageSpread&, const TPageSpread&) = default;
};

/// The spreads of a book of PageCount pages in reading order. Facing: page 1 alone on the right,
/// then 2–3, 4–5…, an even last page alone on the left. Otherwise every page alone, as Left.
std::vector<TPageSpread> PageSpreads(int PageCount, bool Facing);

/// The index in PageSpreads(PageCount, Facing) of the spread showing Page; -1 outside the book.
int SpreadOfPage(int PageCount, bool Facing, int Page);

/// The songs that end on another page than they start, the one-sided book's measure of songs the
/// reader must turn.
int SongsOverSeveralPages(const std::vector<int>& StartPages, const std::vector<int>& EndPages);
