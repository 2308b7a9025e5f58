#include "export/SongPdfCompactFlow.h"

#include "export/SongPdfExport.h"
#include "music/LyricText.h"
#include "pdf/PdfDocument.h"

#include <algorithm>
#include <limits>

namespace {

/// Lengths within this much of a limit still count as fitting (rounding of summed heights).
constexpr double kTolerance = 0.001;

/// How much taller than the real page the page is that a song is measured on: room for the
/// measurement to run past the end of a real page and stop there.
constexpr double kMeasureReachMM = 1000;

/// Suspends drawing on a document for one scope, also when the scope is left by an exception.
class TQuietDrawing {
public:
    explicit TQuietDrawing(TPdfDocument& document) : FDocument(document) {
        FDocument.SuspendDrawing(true);
    }
    ~TQuietDrawing() { FDocument.SuspendDrawing(false); }
    TQuietDrawing(const TQuietDrawing&) = delete;
    TQuietDrawing& operator=(const TQuietDrawing&) = delete;

private:
    TPdfDocument& FDocument;
};

/// How far down each page of the song its own text reaches.
std::vector<double> TextBottoms(const TSongPdfLayout& l) {
    std::vector<double> bottoms(l.PageTops.size(), 0);
    for (const TTextArea& a : l.TextAreas)
        bottoms[size_t(a.Page)] = std::max(bottoms[size_t(a.Page)], a.Bottom);
    return bottoms;
}

/// Up to n side-column positions beside the text, page by page: the outer column first, then
/// at the right a second column beside rows short enough to leave it room.
std::vector<TDiagramSlot> SideSlots(const TSongPdfLayout& l, int side,
                                    const std::vector<double>& textBottoms, size_t n) {
    std::vector<TDiagramSlot> slots;
    const double step = l.DiagramHeight + l.Gap;
    std::vector<double> columns{l.LeftMargin};
    if (side > 0) {
        columns = {l.PageWidth - l.RightMargin - l.DiagramWidth};
        const double inner = columns[0] - l.DiagramWidth - l.Gap;
        if (inner - l.Gap >= l.TextLeft)
            columns.push_back(inner);
    }
    for (size_t c = 0; c < columns.size(); ++c) {
        const double x = columns[c];
        for (size_t p = 0; p < l.PageTops.size(); ++p) {
            double y = l.PageTops[p];
            while (slots.size() < n && y + l.DiagramHeight <= textBottoms[p] + kTolerance) {
                double free = y;
                for (const TTextArea& a : l.TextAreas)
                    if (c > 0 && a.Page == int(p) && a.Right + l.Gap > x && a.Top < y + step &&
                        a.Bottom + l.Gap > y)
                        free = std::max(free, a.Bottom + l.Gap);
                if (free > y + kTolerance) {
                    y = free;
                    continue;
                }
                slots.push_back({int(p), x, y});
                y += step;
            }
        }
    }
    return slots;
}

int DiagramsPerRow(const TSongPdfLayout& l) {
    return std::max(
        1, int((l.PageWidth - l.LeftMargin - l.RightMargin + l.Gap) / (l.DiagramWidth + l.Gap)));
}

} // namespace

int FlowDiagramSide(const QString& Placement, bool Side) {
    if (!Side)
        return 0;
    return Placement == QLatin1String("right") ? 1 : -1;
}

double FlowBelowHeight(const TSongPdfLayout& Layout, int Side, double LastRowBottom) {
    const TSongPdfLayout& l = Layout;
    const size_t n = size_t(l.ChordTexts.size());
    size_t beside = 0;
    if (Side != 0 && n > 0) {
        std::vector<double> bottoms = TextBottoms(l);
        double& current = bottoms[size_t(l.CurrentPage())];
        current = std::max(current, LastRowBottom);
        beside = SideSlots(l, Side, bottoms, n).size();
    }
    const size_t perRow = size_t(DiagramsPerRow(l));
    const size_t rows = (n - beside + perRow - 1) / perRow;
    return double(rows) * (l.DiagramHeight + l.Gap);
}

void PlanFlowDiagramSlots(TSongPdfLayout& Layout, int Side) {
    TSongPdfLayout& l = Layout;
    const size_t n = size_t(l.ChordTexts.size());
    l.Slots.clear();
    // A column reaches down only as far as the song's own text on that page, so that the
    // space below the song stays free for the next one.
    if (Side != 0)
        l.Slots = SideSlots(l, Side, TextBottoms(l), n);

    // The rest in rows of full width below the last line, as diagrams placed at the bottom.
    const double width = l.DiagramWidth + l.Gap;
    const int perRow = DiagramsPerRow(l);
    int page = l.CurrentPage();
    double y = l.Y + l.Gap;
    int col = 0;
    while (l.Slots.size() < n) {
        if (col == 0 && y + l.DiagramHeight > l.BottomY) {
            l.StartPage();
            page = l.CurrentPage();
            y = l.PageTops[size_t(page)];
        }
        l.Slots.push_back({page, l.LeftMargin + col * width, y});
        if (++col == perRow) {
            col = 0;
            y += l.DiagramHeight + l.Gap;
        }
    }
}

TSongBlockSize MeasureSongBlock(TPdfDocument& Document, const TJson& Song,
                                const TPdfPageProfile& Profile, double Reach,
                                std::shared_ptr<const TSongReading> Reading) {
    TPdfPageProfile tall = Profile;
    tall.HeightMM += kMeasureReachMM;
    tall.PageNumbers = false;
    TSongFlow flow;
    flow.Reading = std::move(Reading);
    flow.ContinuePage = true;
    flow.StartY = MMToPoints(Profile.TopMarginMM);
    const double page = MMToPoints(Profile.HeightMM - Profile.BottomMarginMM) - flow.StartY;
    const double reach = std::clamp(Reach, 0.0, page);
    flow.MeasureLimit = flow.StartY + reach;
    {
        TQuietDrawing quiet(Document);
        AddSongFlowPages(Document, Song, tall, flow);
    }
    const double height = flow.EndY - flow.StartY;
    const double head = flow.FourRowsY - flow.StartY;
    const double beyond = std::numeric_limits<double>::infinity();
    return {flow.TooTall || height > reach ? beyond : height, head > reach ? beyond : head};
}

double SongHeightAtLeast(const TJson& Song, bool Columns) {
    // The title's first line (18 points and 5 below it), then 3 mm and 4 mm around the credits.
    const double heading = MMToPoints(7) + (ReadStr(Song, "title").trimmed().isEmpty() ? 0 : 23);
    double rows = 0;
    for (const QString& line : SplitLyricLines(ReadStr(Song, "lyrics")))
        if (!line.trimmed().isEmpty())
            rows += TLyricChordMarks(line).Any ? 26 : 16;
    // The longer of two columns holds at least half the rows.
    return heading + (Columns ? rows / 2 : rows);
}
