// Saddle-stitch imposition of the songbook onto A4 sheets.
#include "book/BookletImposition.h"

#include "export/SongPdfLayout.h"

int BookletPageCount(int PageCount) {
    // Integer division drops the remainder after adding 3: 5 pages give 8 / 4 * 4 = 8, while 4
    // stay 4.
    return PageCount <= 0 ? 0 : (PageCount + 3) / 4 * 4;
}

std::vector<TBookletSide> BookletSides(int PageCount) {
    const int n = BookletPageCount(PageCount);
    std::vector<TBookletSide> sides;
    sides.reserve(size_t(n / 2));
    // With n = 8, k = 0 gives 8|1 and 2|7, and k = 1 gives 6|3 and 4|5; the two numbers on a side
    // add up to n + 1.
    for (int k = 0; k < n / 4; ++k) {
        sides.push_back({n - 2 * k, 2 * k + 1});
        sides.push_back({2 * k + 2, n - 2 * k - 1});
    }
    return sides;
}

double BookletSheetWidth() {
    return MMToPoints(297);
}

double BookletSheetHeight() {
    return MMToPoints(210);
}

TPdfImposition BookletImposition(int PageCount, double PageWidth, double PageHeight) {
    TPdfImposition imposition;
    imposition.Width = BookletSheetWidth();
    imposition.Height = BookletSheetHeight();
    const double left = (imposition.Width - 2 * PageWidth) / 2;
    const double top = (imposition.Height - PageHeight) / 2;
    for (const TBookletSide& side : BookletSides(PageCount)) {
        // The side is added before its pages are tested, so one with two blanks, such as 2|3 of a
        // one-page book, still keeps its place between fronts and backs.
        std::vector<TPdfPlacement>& sheet = imposition.Sheets.emplace_back();
        if (side.Left <= PageCount)
            sheet.push_back({side.Left - 1, left, top});
        if (side.Right <= PageCount)
            sheet.push_back({side.Right - 1, left + PageWidth, top});
    }
    return imposition;
}
