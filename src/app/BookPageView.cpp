/*
 * Draws the pages of a PDF document, or a single picture, as spreads stacked from top to bottom.
 * SetPages and SetPicturePage each replace the other's source, empty the image cache and recompute
 * the widget's size. Painting and hit testing share SpreadAt and PageRect, so a double click finds
 * the page that was drawn there. A wheel turn with Ctrl only emits a request; the zoom changes
 * when SetZoom is called.
 */
#include "app/BookPageView.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

/// Room around the spreads and between them, in pixels.
constexpr int kMargin = 16;
constexpr int kGap = 16;
/// Rendered pages kept; more are dropped before the next one is rendered.
constexpr int kCachedPages = 12;

} // namespace

TBookPageView::TBookPageView(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the background, so paintEvent must fill the whole exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void TBookPageView::SetPages(QPdfDocument* Document, std::vector<TPageSpread> Spreads,
                             bool Facing) {
    FDocument = Document;
    FPicture = QImage();
    FSpreads = std::move(Spreads);
    FFacing = Facing;
    FRendered.clear();
    // The book's pages share one size; the first stands for them all.
    FPagePoints = Document && Document->pageCount() > 0 ? Document->pagePointSize(0) : QSizeF();
    UpdateSize();
    update();
}

void TBookPageView::SetPicturePage(QImage Picture, QSizeF Points, bool Facing) {
    FDocument = nullptr;
    FPicture = std::move(Picture);
    FFacing = Facing;
    FSpreads = FPicture.isNull() ? std::vector<TPageSpread>() : PageSpreads(1, Facing);
    FRendered.clear();
    FPagePoints = FPicture.isNull() ? QSizeF() : Points;
    UpdateSize();
    update();
}

int TBookPageView::PageCount() const {
    if (FDocument)
        return FDocument->pageCount();
    return FPicture.isNull() ? 0 : 1;
}

void TBookPageView::SetGreyed(bool Greyed) {
    if (FGreyed == Greyed)
        return;
    FGreyed = Greyed;
    update();
}

void TBookPageView::SetZoom(double Zoom) {
    // FitWidthZoom has the same lower limit but no upper one, so a very wide view is capped here.
    Zoom = std::clamp(Zoom, 0.1, 8.0);
    if (Zoom == FZoom)
        return;
    FZoom = Zoom;
    FRendered.clear();
    UpdateSize();
    update();
}

// At zoom 1 a point is one pixel. With facing pages 600 points wide and a Width of 1232, (1232 -
// 32) / (2 * 600) gives 1.0. Without a page the current zoom is returned.
double TBookPageView::FitWidthZoom(int Width) const {
    if (FPagePoints.isEmpty())
        return FZoom;
    const double places = FFacing ? 2 : 1;
    return std::max(0.1, double(Width - 2 * kMargin) / (places * FPagePoints.width()));
}

QSizeF TBookPageView::PlaceSize() const {
    return FPagePoints * FZoom;
}

// The height is rounded up before multiplying, so spreads cannot overlap. With places 841.9 high,
// the step is 842 + 16 = 858 and spread 2 starts at 16 + 2 * 858 = 1732.
int TBookPageView::SpreadTop(int Index) const {
    return kMargin + Index * (int(std::ceil(PlaceSize().height())) + kGap);
}

// Gives the nearest usable spread, not an exact hit: the gap below a spread counts as part of it,
// and positions outside the stack clamp to the first or last. Returns -1 only when there are no
// spreads.
int TBookPageView::SpreadAt(int Y) const {
    if (FSpreads.empty())
        return -1;
    const int step = int(std::ceil(PlaceSize().height())) + kGap;
    return std::clamp((Y - kMargin) / std::max(1, step), 0, int(FSpreads.size()) - 1);
}

QRectF TBookPageView::PageRect(int Index, int Page) const {
    const QSizeF place = PlaceSize();
    const double spreadWidth = (FFacing ? 2 : 1) * place.width();
    const double left = std::max(double(kMargin), (width() - spreadWidth) / 2);
    const TPageSpread& spread = FSpreads[size_t(Index)];
    // A lone right-hand page keeps to the right half, leaving the left place empty.
    const double x = FFacing && spread.Right == Page ? left + place.width() : left;
    return QRectF(QPointF(x, SpreadTop(Index)), place);
}

// Page numbers start at 1, so 0 means a margin, a gap or an empty place, and Where is then left
// untouched. Otherwise Where receives the position as fractions of the page's width and height,
// independent of zoom.
int TBookPageView::PageAt(QPoint Pos, QPointF* Where) const {
    const int index = SpreadAt(Pos.y());
    if (index < 0)
        return 0;
    for (const int page : {FSpreads[size_t(index)].Left, FSpreads[size_t(index)].Right}) {
        if (page <= 0)
            continue;
        const QRectF rect = PageRect(index, page);
        if (rect.contains(Pos)) {
            if (Where)
                *Where = QPointF((Pos.x() - rect.left()) / rect.width(),
                                 (Pos.y() - rect.top()) / rect.height());
            return page;
        }
    }
    return 0;
}

void TBookPageView::UpdateSize() {
    const QSizeF place = PlaceSize();
    const int w = int(std::ceil((FFacing ? 2 : 1) * place.width())) + 2 * kMargin;
    // SpreadTop of the index past the last includes one gap too many, which is swapped for the
    // bottom margin.
    const int h = FSpreads.empty() ? 0 : SpreadTop(int(FSpreads.size())) - kGap + kMargin;
    setMinimumSize(w, h);
    resize(w, h);
}

// The reference points into the cache, so use it before the next call, which may clear or replace
// entries. A cached image of another pixel size is rendered anew.
const QImage& TBookPageView::PageImage(int Page, QSize Pixels) {
    auto found = FRendered.find(Page);
    if (found != FRendered.end() && found->size() == Pixels)
        return *found;
    if (FRendered.size() >= kCachedPages)
        FRendered.clear();
    // The document counts pages from 0, this class from 1.
    QImage image = FDocument
                       ? FDocument->render(Page - 1, Pixels)
                       : FPicture.scaled(Pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(devicePixelRatioF());
    return *FRendered.insert(Page, image);
}

void TBookPageView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    const int pages = PageCount();
    if (pages == 0 || FSpreads.empty() || FPagePoints.isEmpty())
        return;
    const double ratio = devicePixelRatioF();
    // Only spreads touching the exposed strip are visited, so scrolling does not render the whole
    // book.
    const int first = SpreadAt(event->rect().top());
    const int last = SpreadAt(event->rect().bottom());
    int painted = 0;
    for (int index = first; index <= last; ++index) {
        for (const int page : {FSpreads[size_t(index)].Left, FSpreads[size_t(index)].Right}) {
            if (page <= 0 || page > pages)
                continue;
            const QRectF rect = PageRect(index, page);
            if (!rect.intersects(event->rect()))
                continue;
            // Rendered in device pixels to stay sharp on scaled screens: 595 wide at ratio 1.5
            // becomes 893.
            const QSize pixels(int(std::lround(rect.width() * ratio)),
                               int(std::lround(rect.height() * ratio)));
            // Rendered pages can have a transparent background, so the paper is painted first.
            painter.fillRect(rect, Qt::white);
            painter.drawImage(rect, PageImage(page, pixels));
            painter.setPen(palette().color(QPalette::Shadow));
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
            ++painted;
        }
    }
    // Drawn last, so the half-transparent grey covers pages and background alike.
    if (FGreyed)
        painter.fillRect(event->rect(), QColor(128, 128, 128, 150));
    if (painted > 0)
        Q_EMIT PagesPainted(painted);
}

void TBookPageView::mouseDoubleClickEvent(QMouseEvent* event) {
    QPointF where;
    if (const int page = PageAt(event->position().toPoint(), &where))
        Q_EMIT PageDoubleClicked(page, where);
}

void TBookPageView::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        event->ignore(); // the scroll area scrolls
        return;
    }
    // Whole steps of 120 units; the rest of a fine-grained wheel waits for the next event.
    FWheelDelta += event->angleDelta().y();
    // Three events of 50 add up to 150, giving one step with 30 kept. Division truncates toward
    // zero, so -150 gives -1 and keeps -30.
    const int steps = FWheelDelta / 120;
    FWheelDelta -= steps * 120;
    if (steps != 0)
        Q_EMIT ZoomRequested(steps);
    event->accept();
}
