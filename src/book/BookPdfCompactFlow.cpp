#include "book/BookPdfCompactFlow.h"

#include "export/SongPdfCompactFlow.h"
#include "export/SongPdfExport.h"
#include "pdf/PdfDocument.h"

#include <limits>

namespace {

/// The space between two songs on one page, with the rule in its middle.
constexpr double kSongGapMM = 8;
constexpr double kRuleThickness = 0.5;
constexpr double kRuleGray = 0.6;

} // namespace

std::vector<int> AddCompactSongPages(TPdfDocument& Document, const TJson& Songs,
                                     const TPdfPageProfile& Profile, std::vector<int>* EndPages) {
    const double top = MMToPoints(Profile.TopMarginMM);
    const double bottom = MMToPoints(Profile.HeightMM - Profile.BottomMarginMM);
    const double left = MMToPoints(Profile.LeftMarginMM);
    const double right = MMToPoints(Profile.WidthMM - Profile.RightMarginMM);
    const double gap = MMToPoints(kSongGapMM);
    // The songs number their pages here, once each page is complete.
    TPdfPageProfile songProfile = Profile;
    songProfile.PageNumbers = false;

    std::vector<int> headingPages;
    headingPages.reserve(Songs.size());
    int unfinished = Document.PageCount(); // the first page not numbered and finished yet
    const auto finishPagesBefore = [&](int end) {
        for (; unfinished < end; ++unfinished) {
            if (Profile.PageNumbers)
                DrawPdfPageNumber(Document, Profile, unfinished, qint64(unfinished) + 1);
            Document.FinishPage(unfinished);
        }
    };

    bool first = true;
    double endY = 0;
    const double page = bottom - top;
    for (const TJson& song : Songs) {
        const double start = endY + gap;
        const double rest = first ? 0 : bottom - start;
        // A song that is surely longer than a page needs measuring only as far as the rest of
        // this page, to learn whether its heading and four rows fit there.
        const bool longSong = SongHeightAtLeast(song) > page;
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
            Document.SelectPage(Document.PageCount() - 1);
            Document.Line(left, endY + gap / 2, right, endY + gap / 2, kRuleThickness, kRuleGray);
        }
        AddSongFlowPages(Document, song, songProfile, flow);
        headingPages.push_back(flow.HeadingPage + 1);
        if (EndPages)
            EndPages->push_back(Document.PageCount());
        endY = flow.EndY;
        first = false;
        // The last page may still receive the next song.
        finishPagesBefore(Document.PageCount() - 1);
    }
    finishPagesBefore(Document.PageCount());
    return headingPages;
}
