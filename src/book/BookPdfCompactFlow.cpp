#include "book/BookPdfCompactFlow.h"

#include "book/BookSharedPages.h"

#include "export/SongPdfCompactFlow.h"
#include "export/SongPdfExport.h"
#include "pdf/PdfDocument.h"

#include <limits>

std::vector<int> AddCompactSongPages(TPdfDocument& Document, const TJson& Songs,
                                     const TPdfPageProfile& Profile, std::vector<int>* LastPages) {
    TBookSharedPages pages(Document, Profile);
    const double bottom = pages.Bottom;
    const double gap = pages.Gap;
    const TPdfPageProfile& songProfile = pages.SongProfile;

    std::vector<int> headingPages;
    headingPages.reserve(Songs.size());

    bool first = true;
    double endY = 0;
    const double page = bottom - pages.Top;
    for (const TJson& song : Songs) {
        const double start = endY + gap;
        const double rest = first ? 0 : bottom - start;
        // A song that is surely longer than a page needs measuring only as far as the rest of
        // this page, to learn whether its heading and four rows fit there.
        const bool longSong = SongHeightAtLeast(song, songProfile.LyricsOnly) > page;
        TSongBlockSize size{std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::infinity()};
        if (!first && (!longSong || rest > 0))
            size = MeasureSongBlock(Document, song, songProfile, longSong ? rest : page);
        TSongFlow flow;
        const bool fitsHere = start + size.Height <= bottom;
        const bool fitsPage = size.Height <= page;
        if (!first && (fitsHere || (!fitsPage && start + size.HeadHeight <= bottom))) {
            flow.ContinuePage = true;
            flow.StartY = start;
            pages.DrawSongRule(endY);
        }
        AddSongFlowPages(Document, song, songProfile, flow);
        headingPages.push_back(flow.HeadingPage + 1);
        if (LastPages)
            LastPages->push_back(Document.PageCount());
        endY = flow.EndY;
        first = false;
        // The last page may still receive the next song.
        pages.FinishPagesBefore(Document.PageCount() - 1);
    }
    pages.FinishPagesBefore(Document.PageCount());
    return headingPages;
}
