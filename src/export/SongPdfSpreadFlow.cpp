#include "export/SongPdfSpreadFlow.h"

#include "export/SongPdfCompactFlow.h"
#include "export/SongPdfExport.h"
#include "pdf/PdfDocument.h"

#include <algorithm>
#include <cmath>
#include <map>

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
    TSpreadMeasure(TPdfDocument& document, const TJson& song, const TPdfPageProfile& profile,
                   std::shared_ptr<const TSongReading> reading)
        : FDocument(document), FSong(song), FProfile(profile),
          FReading(reading ? std::move(reading) : ReadSongForLayout(song, profile)),
          FPage(MMToPoints(profile.HeightMM - profile.BottomMarginMM - profile.TopMarginMM)),
          FAtLeast(SongHeightAtLeast(song, profile.LyricsOnly)) {
        FProfile.PageNumbers = false;
    }

    /// The song's height on the real page at this scale when it fits one page, else infinite.
    double OnePage(int step) {
        const double scale = double(step) / kScaleSteps;
        if (FAtLeast * scale > FPage)
            return HUGE_VAL;
        if (const auto known = FOnePage.find(step); known != FOnePage.end())
            return known->second;
        const TSongBlockSize size = MeasureSongBlock(
            FDocument, FSong, ScaledPageProfile(FProfile, scale), FPage / scale, FReading);
        return FOnePage[step] = size.Height * scale;
    }

    /// Records that the song is known not to fit one page at this scale.
    void SetTooTall(int step) { FOnePage[step] = HUGE_VAL; }

    /// The height of a page between its margins, in points.
    double Page() const { return FPage; }

    /// Whether the song fits two pages at this scale, starting on a new page.
    bool TwoPages(int step) {
        const double scale = double(step) / kScaleSteps;
        if (FAtLeast * scale > 2 * FPage)
            return false;
        const TMeasuringPages pages(FDocument);
        TSongFlow flow;
        flow.Reading = FReading;
        // A third page already tells the answer: the rest need not be laid out.
        flow.PageLimit = 2;
        AddSongFlowPages(FDocument, FSong, ScaledPageProfile(FProfile, scale), flow);
        return !flow.TooTall;
    }

private:
    TPdfDocument& FDocument;
    const TJson& FSong;
    TPdfPageProfile FProfile;
    std::shared_ptr<const TSongReading> FReading;
    double FPage;
    double FAtLeast;
    std::map<int, double> FOnePage; // the heights measured so far, by step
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
                               const TPdfPageProfile& Profile,
                               std::shared_ptr<const TSongReading> Reading,
                               bool TooTallAtFullSize) {
    TSpreadMeasure measure(Document, Song, Profile, std::move(Reading));
    if (TooTallAtFullSize)
        measure.SetTooTall(kScaleSteps);
    if (const double height = measure.OnePage(kScaleSteps); std::isfinite(height))
        return {1, 1, height};
    const double smallest = measure.OnePage(kMinScaleStep);
    if (!std::isfinite(smallest))
        return {1, 2, 0};
    // Rows wrap no less in the narrower column of a larger scale, so the song is at least as
    // tall, in its own units, at any larger scale as at the smallest: no scale above the one
    // that would set that height on exactly a page fits it. Most songs fit at that one.
    const double bound = kScaleSteps * kSpreadMinScale * measure.Page() / smallest;
    const int upper = std::clamp(int(std::floor(bound + 1e-9)), kMinScaleStep, kScaleSteps - 1);
    if (upper == kMinScaleStep)
        return {kSpreadMinScale, 1, smallest};
    if (const double height = measure.OnePage(upper); std::isfinite(height))
        return {double(upper) / kScaleSteps, 1, height};
    const int step = LargestFitting(kMinScaleStep, upper,
                                    [&](int s) { return std::isfinite(measure.OnePage(s)); });
    return {double(step) / kScaleSteps, 1, measure.OnePage(step)};
}

double TwoPageSpreadScale(TPdfDocument& Document, const TJson& Song, const TPdfPageProfile& Profile,
                          std::shared_ptr<const TSongReading> Reading) {
    TSpreadMeasure measure(Document, Song, Profile, std::move(Reading));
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

bool SongEndsOnTheSpread(TPdfDocument& Document, const TJson& Song, const TPdfPageProfile& Profile,
                         double StartY, std::shared_ptr<const TSongReading> Reading) {
    const TMeasuringPages pages(Document);
    TSongFlow flow;
    flow.Reading = std::move(Reading);
    flow.ContinuePage = true;
    flow.StartY = StartY;
    flow.PageLimit = 2;
    AddSongFlowPages(Document, Song, Profile, flow);
    return !flow.TooTall && flow.PageRows.size() == 2 &&
           flow.PageRows.front() >= kSpreadLastPageRows &&
           flow.PageRows.back() >= kSpreadLastPageRows;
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
