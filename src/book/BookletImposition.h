#pragma once

#include "pdf/PdfDocument.h"

#include <vector>

// A songbook printed at home as a folded booklet: the pages are printed two per side of an A4
// landscape sheet in saddle-stitch order, so that the stack of sheets, folded in half and
// stapled at the fold, reads in page order.

/// The two pages on one side of a sheet, as 1-based page numbers; a number above the book's
/// page count stands for a blank page.
struct TBookletSide {
    int Left = 0;
    int Right = 0;

    friend bool operator==(const TBookletSide&, const TBookletSide&) = default;
};

/// PageCount rounded up to a multiple of 4: every folded sheet carries four pages.
int BookletPageCount(int PageCount);

/// The sheet sides of a booklet of PageCount pages in printing order: the front, then the back of
/// every sheet, from the outermost sheet inward. With n the padded page count, sheet k has
/// pages n − 2k and 2k + 1 on its front and 2k + 2 and n − 2k − 1 on its back.
std::vector<TBookletSide> BookletSides(int PageCount);

/// The A4 landscape sheet size in points, width first.
double BookletSheetWidth();
double BookletSheetHeight();

/// The booklet of a document of PageCount pages of PageWidth × PageHeight points: two pages side
/// by side, centred on each A4 landscape sheet side; blank pages are left out.
TPdfImposition BookletImposition(int PageCount, double PageWidth, double PageHeight);
