/*
 * Checks how pages pair up into the spreads of an open book and how many page turns fall inside
 * songs. The first test compares whole spread lists and then looks up each page with SpreadOfPage,
 * so the two functions must agree. The second counts turns from the first and last pages of songs.
 */
#include "book/BookPageSpreads.h"
#include "export/SongPdfSpreadFlow.h"

#include <gtest/gtest.h>

namespace {

struct TSpreadCase {
    int Pages;
    bool Facing;
    // Left and right page of each spread, with 0 for a side that has no page.
    std::vector<TPageSpread> Expected;
};

TEST(BookPageSpreads, FacingBooksOpenOnPageOneAloneOnTheRightOneSidedOnesShowPagesAlone) {
    const TSpreadCase cases[] = {
        {0, true, {}},
        {1, true, {{0, 1}}},
        {2, true, {{0, 1}, {2, 0}}},
        {3, true, {{0, 1}, {2, 3}}},
        {6, true, {{0, 1}, {2, 3}, {4, 5}, {6, 0}}},
        {0, false, {}},
        {3, false, {{1, 0}, {2, 0}, {3, 0}}},
    };
    for (const TSpreadCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Pages << (c.Facing ? " facing" : " one-sided"));
        const std::vector<TPageSpread> spreads = PageSpreads(c.Pages, c.Facing);
        EXPECT_EQ(spreads, c.Expected);
        // Every page is found in the spread that shows it.
        for (int page = 1; page <= c.Pages; ++page) {
            const int index = SpreadOfPage(c.Pages, c.Facing, page);
            // Stops the test before a bad index is used on the vector below.
            ASSERT_GE(index, 0);
            ASSERT_LT(index, int(spreads.size()));
            const TPageSpread& s = spreads[size_t(index)];
            EXPECT_TRUE(s.Left == page || s.Right == page) << page;
        }
        // Pages outside 1 to Pages give -1; in an empty book that covers both 0 and 1.
        EXPECT_EQ(SpreadOfPage(c.Pages, c.Facing, 0), -1);
        EXPECT_EQ(SpreadOfPage(c.Pages, c.Facing, c.Pages + 1), -1);
    }
}

struct TTurnCase {
    int Start;
    int End;
    int Turns; ///< in a double-sided book
};

TEST(BookPageSpreads, APageTurnFallsAfterEveryOddPageInsideASong) {
    const TTurnCase cases[] = {
        {5, 5, 0}, // one page
        {4, 5, 0}, // a spread: both pages in view at once
        {5, 6, 1}, // right-hand page to the next left-hand one
        {3, 6, 2}, // 3|4-5|6
        {4, 7, 1}, // 4-5|6-7
        {4, 8, 2}, // 4-5|6-7|8
        {1, 9, 4}, // 1|2-3|4-5|6-7|8-9
    };
    for (const TTurnCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Start << ".." << c.End);
        // A turn follows each odd page from Start up to, but not including, End: 4..8 turns after
        // 5 and 7, which makes 2.
        EXPECT_EQ(PageTurnsInsideSongs({c.Start}, {c.End}, true), c.Turns);
        EXPECT_EQ(SongsOverSeveralPages({c.Start}, {c.End}), c.End > c.Start ? 1 : 0);
    }
    // A book sums its songs.
    EXPECT_EQ(PageTurnsInsideSongs({3, 7, 9}, {6, 7, 10}, true), 2 + 0 + 1);
    // Songs 3..6 and 9..10 count; 7..7 stays on one page.
    EXPECT_EQ(SongsOverSeveralPages({3, 7, 9}, {6, 7, 10}), 2);
    EXPECT_EQ(PageTurnsInsideSongs({}, {}, true), 0);
}

} // namespace
