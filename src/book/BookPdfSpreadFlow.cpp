#include "book/BookPdfSpreadFlow.h"

#include "book/BookSharedPages.h"

#include "export/SongPdfCompactFlow.h"
#include "export/SongPdfExport.h"
#include "export/SongPdfSpreadFlow.h"
#include "pdf/PdfDocument.h"
#include "project/SongbookProject.h"

#include <set>

namespace {

/// Draws at a song's scale for one scope, and at full size again afterwards.
class TScaledDrawing {
public:
    TScaledDrawing(TPdfDocument& document, double scale) : FDocument(document) {
        FDocument.SetDrawingScale(scale);
    }
    ~TScaledDrawing() { FDocument.SetDrawingScale(1); }
    TScaledDrawing(const TScaledDrawing&) = delete;
    TScaledDrawing& operator=(const TScaledDrawing&) = delete;

private:
    TPdfDocument& FDocument;
};

/// Ends the next-to-last page of a song laid out from page `first` earlier when its last page
/// holds only a row or two, as long as the song keeps its pages; else lays it out as it was.
template <typename TLayOut>
void KeepRowsOnLastPage(TPdfDocument& document, int first, double scale, const TSongFlow& flow,
                        TLayOut&& layOut) {
    const int pages = document.PageCount() - first;
    const auto enoughOnLast = [&] {
        return document.PageCount() - first == pages && flow.PageRows.size() == size_t(pages) &&
               flow.PageRows.back() >= kSpreadLastPageRows;
    };
    for (const int line : EarlierPageBreaks(flow, pages - 1)) {
        layOut(scale, line);
        if (enoughOnLast())
            return;
    }
    if (flow.BreakBeforeLine >= 0)
        layOut(scale, -1);
}

} // namespace

TSongPageSpans AddSpreadSongPages(TPdfDocument& Document, const TJson& Songs,
                                  const TPdfPageProfile& Profile, bool Compact, bool DoubleSided) {
    TBookSharedPages pages(Document, Profile);
    const double bottom = pages.Bottom;
    const double gap = pages.Gap;
    const double page = bottom - pages.Top;
    const TPdfPageProfile& songProfile = pages.SongProfile;

    TSongPageSpans spans;
    std::set<int> blank; // pages left empty before a song that starts on a left-hand page

    bool first = true;
    double endY = 0; // where the previous song ended on the last page, on the real page
    for (const TJson& song : Songs) {
        // Read once for the song's several layouts: measured, set, and set again at another scale.
        const std::shared_ptr<const TSongReading> reading = ReadSongForLayout(song, songProfile);
        TSongFlow flow;
        flow.Reading = reading;
        const auto finishSong = [&](double scale) {
            spans.First.push_back(flow.HeadingPage + 1);
            spans.Last.push_back(Document.PageCount());
            endY = flow.EndY * scale;
            first = false;
            // The last page may still receive the next song.
            pages.FinishPagesBefore(Document.PageCount() - 1, blank);
        };
        // A song that begins a new page whatever its size is set at full size straight away
        // when it may fit that page: if it does, nothing needs measuring first; if it does not,
        // the layout stops at the second page, and the song is measured at smaller sizes.
        bool tooTallAtFullSize = false;
        if ((!Compact || first) && SongHeightAtLeast(song) <= page) {
            const int before = Document.PageCount();
            TSongFlow trial = flow;
            trial.PageLimit = 1;
            AddSongFlowPages(Document, song, songProfile, trial);
            if (!trial.TooTall) {
                flow = trial;
                finishSong(1);
                continue;
            }
            Document.DropPagesFrom(before);
            tooTallAtFullSize = true;
        }
        const TSongSpreadFit fit =
            FitSongToSpread(Document, song, songProfile, reading, tooTallAtFullSize);
        const double start = endY + gap;
        // Saving paper, a longer song may begin below the previous one on a left-hand page
        // (an even page number) when it still lies open whole on that spread.
        const bool ownsSpread = Compact && DoubleSided && !first && fit.Pages > 1 &&
                                Document.PageCount() % 2 == 0 &&
                                SongEndsOnTheSpread(Document, song, songProfile, start, reading);
        if (ownsSpread ||
            (Compact && !first && fit.Pages == 1 && start + fit.Height <= bottom + 0.001)) {
            flow.ContinuePage = true;
            flow.StartY = start / fit.Scale;
            pages.DrawSongRule(endY);
        } else if (SpreadNeedsBlankPage(fit.Pages, Document.PageCount(), DoubleSided)) {
            blank.insert(Document.NewPage());
        }
        const int before = Document.PageCount();
        const TSongFlow begun = flow;
        const TJson* laid = &song;
        TJson beside;
        const auto layOut = [&](double scale, int breakBefore) {
            Document.DropPagesFrom(before);
            flow = begun;
            flow.BreakBeforeLine = breakBefore;
            const TScaledDrawing scaled(Document, scale);
            AddSongFlowPages(Document, *laid, ScaledPageProfile(songProfile, scale), flow);
        };
        double scale = fit.Scale;
        // Most songs longer than a page fit two pages at full size: only those that do not are
        // measured at smaller scales, and laid out again when one of them fits two pages. A
        // song whose lines alone are taller than two pages is measured before it is laid out.
        const bool surelyLonger =
            fit.Pages > 1 && SongHeightAtLeast(song, songProfile.LyricsOnly) > 2 * page;
        if (surelyLonger)
            scale = TwoPageSpreadScale(Document, song, songProfile, reading);
        layOut(scale, -1);
        if (!surelyLonger && fit.Pages > 1 && Document.PageCount() - before > 2) {
            scale = TwoPageSpreadScale(Document, song, songProfile, reading);
            if (scale < 1)
                layOut(scale, -1);
        }
        // Diagrams below the rows of a song that runs past its first spread would stand after
        // it, where the player cannot see them while starting the song: such a song has them
        // beside its rows, from its first page on.
        if (fit.Pages > 1 && Document.PageCount() - before > 2 &&
            SongDiagramPlacement(song) == QLatin1String("bottom")) {
            beside = song;
            beside["diagramPlacement"] = "right";
            laid = &beside;
            layOut(scale, -1);
        }
        if (fit.Pages > 1)
            KeepRowsOnLastPage(Document, before, scale, flow, layOut);
        finishSong(scale);
    }
    pages.FinishPagesBefore(Document.PageCount(), blank);
    return spans;
}
