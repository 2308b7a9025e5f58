#include "export/SongPdfSpreadFlow.h"

#include "export/SongPdfCompactFlow.h"
#include "export/SongPdfExport.h"
#include "pdf/PdfDocument.h"

#include <cmath>

namespace {

/// Scales are tried in hundredths, so that the same book always gets the same ones.
constexpr int kScaleSteps = 100;
constexpr int kMinScaleStep = 88;
static_assert(kMinScaleStep == int(kSpreadMinScale * kScaleSteps + 0.5));

/// Lets measuring draw nothing and takes away the pages it added, also on an exception.
class TMeasuringPages {
public:
    explicit TMeasuringPages(TPdfDocument& document)
        : FDocument(document), FCount(document.PageCount()) {
        FDocument.SuspendDrawing(true);
    }
    ~TMeasuringPages() {
        FDocument.SuspendDrawing(false);
        FDocument.DropPagesFrom(FCount);
    }
    TMeasuringPages(const TMeasuringPages&) = delete;
    TMeasuringPages& operator=(const TMeasuringPages&) = delete;

private:
    TPdfDocument& FDocument;
    int FCount;
};

class TSpreadMeasure {
public:
    TSpreadMeasure(TPdfDocument& document, const TJson& song, const TPdfPageProfile& profile)
        : FDocument(document), FSong(song), FProfile(profile),
          FPage(MMToPoints(profile.HeightMM - profile.BottomMarginMM - profile.TopMarginMM)),
          FAtLeast(SongHeightAtLeast(song)) {
        FProfile.PageNumbers = false;
    }

    /// The song's height on the real page at this scale when it fits one page, else infinite.
    double OnePage(int step) {
        const double scale = double(step) / kScaleSteps;
        if (FAtLeast * scale > FPage)
            return HUGE_VAL;
        const TSongBlockSize size =
            MeasureSongBlock(FDocument, FSong, ScaledPageProfile(FProfile, scale), FPage / scale);
        return size.Height * scale;
    }

    /// Whether the song fits two pages at this scale, starting on a new page.
    bool TwoPages(int step) {
        const double scale = double(step) / kScaleSteps;
        if (FAtLeast * scale > 2 * FPage)
            return false;
        const TMeasuringPages pages(FDocument);
        const int before = FDocument.PageCount();
        TSongFlow flow;
        AddSongFlowPages(FDocument, FSong, ScaledPageProfile(FProfile, scale), flow);
        return FDocument.PageCount() - before <= 2;
    }

private:
    TPdfDocument& FDocument;
    const TJson& FSong;
    TPdfPageProfile FProfile;
    double FPage;
    double FAtLeast;
};

/// The largest step in (Fits, Fails) for which Test holds, given that it holds at Fits and fails
/// at Fails; a song's fit grows with its scale almost always, so halving the interval suffices.
template <typename TTest> int LargestFitting(int Fits, int Fails, TTest&& Test) {
    while (Fails - Fits > 1) {
        const int mid = (Fits + Fails) / 2;
        if (Test(mid))
            Fits = mid;
        else
            Fails = mid;
    }
    return Fits;
}

} // namespace

TPdfPageProfile ScaledPageProfile(const TPdfPageProfile& Profile, double Scale) {
    TPdfPageProfile scaled = Profile;
    for (double* mm : {&scaled.WidthMM, &scaled.HeightMM, &scaled.LeftMarginMM,
                       &scaled.RightMarginMM, &scaled.TopMarginMM, &scaled.BottomMarginMM})
        *mm /= Scale;
    return scaled;
}

TSongSpreadFit FitSongToSpread(TPdfDocument& Document, const TJson& Song,
                               const TPdfPageProfile& Profile) {
    TSpreadMeasure measure(Document, Song, Profile);
    if (const double height = measure.OnePage(kScaleSteps); std::isfinite(height))
        return {1, 1, height};
    if (!std::isfinite(measure.OnePage(kMinScaleStep)))
        return {1, 2, 0};
    const int step = LargestFitting(kMinScaleStep, kScaleSteps,
                                    [&](int s) { return std::isfinite(measure.OnePage(s)); });
    return {double(step) / kScaleSteps, 1, measure.OnePage(step)};
}

double TwoPageSpreadScale(TPdfDocument& Document, const TJson& Song,
                          const TPdfPageProfile& Profile) {
    TSpreadMeasure measure(Document, Song, Profile);
    if (!measure.TwoPages(kMinScaleStep))
        return 1;
    return double(LargestFitting(kMinScaleStep, kScaleSteps,
                                 [&](int s) { return measure.TwoPages(s); })) /
           kScaleSteps;
}

std::vector<int> EarlierPageBreaks(const TSongFlow& Flow, int LastPage) {
    const auto rowsOn = [&](int page) {
        return page >= 0 && size_t(page) < Flow.PageRows.size() ? Flow.PageRows[size_t(page)] : 0;
    };
    const int onLast = rowsOn(LastPage);
    if (LastPage < 1 || onLast >= kSpreadLastPageRows)
        return {};
    const std::vector<TFlowLine>& lines = Flow.Lines;
    int first = -1; // the first line that begins on the next-to-last page
    for (size_t i = 0; i < lines.size() && first < 0; ++i)
        if (lines[i].Page == LastPage - 1)
            first = int(i);
    if (first < 0)
        return {};
    std::vector<int> breaks;
    int moved = onLast;
    int latest = -1;
    for (int k = int(lines.size()) - 1; k > first; --k) {
        if (lines[size_t(k)].Page != LastPage - 1)
            continue;
        moved += lines[size_t(k)].Rows;
        if (moved < kSpreadLastPageRows)
            continue;
        if (latest < 0)
            latest = k;
        // A paragraph further up would leave the page before half empty.
        if (2 * (moved - onLast) > rowsOn(LastPage - 1))
            break;
        // A line after a blank one (or after the heading's page break) begins a paragraph.
        if (lines[size_t(k - 1)].Page < 0) {
            breaks.push_back(k);
            break;
        }
    }
    if (latest >= 0 && (breaks.empty() || breaks.front() != latest))
        breaks.push_back(latest);
    return breaks;
}

bool SpreadNeedsBlankPage(int Pages, int PageCount, bool DoubleSided) {
    // The next page gets the number PageCount + 1; a left-hand page has an even number.
    return DoubleSided && Pages > 1 && (PageCount + 1) % 2 == 1;
}

int PageTurnsInsideSongs(const std::vector<int>& First, const std::vector<int>& Last,
                         bool DoubleSided) {
    int turns = 0;
    for (size_t k = 0; k < First.size() && k < Last.size(); ++k)
        for (int page = First[k]; page < Last[k]; ++page)
            if (!DoubleSided || page % 2 == 1)
                ++turns;
    return turns;
}
