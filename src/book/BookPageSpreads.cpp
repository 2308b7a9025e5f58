/*
 * Derives spreads from page numbers alone; SpreadOfPage computes its index without building the
 * list, so its formula must match the order in which PageSpreads pushes.
 */
#include "book/BookPageSpreads.h"

#include <algorithm>

std::vector<TPageSpread> PageSpreads(int PageCount, bool Facing) {
    std::vector<TPageSpread> spreads;
    if (PageCount <= 0)
        return spreads;
    if (!Facing) {
        spreads.reserve(size_t(PageCount));
        for (int p = 1; p <= PageCount; ++p)
            spreads.push_back({p, 0});
        return spreads;
    }
    spreads.push_back({0, 1});
    for (int left = 2; left <= PageCount; left += 2)
        spreads.push_back({left, left + 1 <= PageCount ? left + 1 : 0});
    return spreads;
}

int SpreadOfPage(int PageCount, bool Facing, int Page) {
    if (Page < 1 || Page > PageCount)
        return -1;
    // Facing, pages 4 and 5 both give index 2, and page 1 gives 0.
    return Facing ? Page / 2 : Page - 1;
}

int SongsOverSeveralPages(const std::vector<int>& StartPages, const std::vector<int>& EndPages) {
    int songs = 0;
    // Surplus entries of the longer list are ignored.
    const size_t count = std::min(StartPages.size(), EndPages.size());
    for (size_t i = 0; i < count; ++i)
        songs += EndPages[i] > StartPages[i] ? 1 : 0;
    return songs;
}
