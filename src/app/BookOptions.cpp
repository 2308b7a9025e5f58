/*
 * Ties each check box name to one function that reads its option from a cover and one that writes
 * it.
 */
#include "app/BookOptions.h"

#include "project/SongbookProject.h"

std::span<const TBookOption> BookOptions() {
    // Static because the returned span only points at this array; lambdas placed here must capture
    // nothing to convert to function pointers.
    static const TBookOption options[] = {
        {"DuplexPrintCheck", &CoverDuplexPrint,
         [](TJson& cover, bool on) { SetMember(cover, "duplexPrint", TJson(on)); }},
        {"BookletPrintCheck", &CoverBookletPrint, &SetCoverBookletPrint},
        {"AlphabeticalIndexCheck", &CoverAlphabeticalIndex, &SetCoverAlphabeticalIndex},
        {"CompactLayoutCheck", &CoverCompactLayout, &SetCoverCompactLayout},
        {"SpreadLayoutCheck", &CoverSpreadLayout, &SetCoverSpreadLayout},
        {"StyledSectionsCheck", &CoverStyledSections, &SetCoverStyledSections},
        {"LyricsOnlyCheck", &CoverLyricsOnly, &SetCoverLyricsOnly},
    };
    return options;
}
