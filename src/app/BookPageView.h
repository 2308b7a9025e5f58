#pragma once

#include "book/BookPageSpreads.h"

#include <QHash>
#include <QImage>
#include <QSizeF>
#include <QWidget>

#include <vector>

class QPdfDocument;

/// The pages of a PDF laid out as spreads one under another, for a scroll area: facing pages
/// touch at the spine like an open book, single pages stand alone in the middle. Pages are
/// rendered when they first come into view, at the zoom and the screen's pixel ratio.
class TBookPageView : public QWidget {
    Q_OBJECT

public:
    explicit TBookPageView(QWidget* parent = nullptr);

    /// Shows the pages of Document (not owned; null shows nothing) as Spreads of its 1-based
    /// page numbers, two places wide when Facing. Keeps the zoom.
    void SetPages(QPdfDocument* Document, std::vector<TPageSpread> Spreads, bool Facing);
    /// Shows one page, Points in size, drawn from Picture instead of a document: the first
    /// page of a book still being made, alone on the right when Facing. SetPages ends it.
    void SetPicturePage(QImage Picture, QSizeF Points, bool Facing);
    /// The number of pages shown.
    int PageCount() const;
    /// Draws the pages under a grey veil: they no longer show the book as it is.
    void SetGreyed(bool Greyed);
    bool Greyed() const { return FGreyed; }
    /// Screen pixels per PDF point.
    void SetZoom(double Zoom);
    double Zoom() const { return FZoom; }
    /// The size of the pages shown in points; empty without pages.
    QSizeF PagePoints() const { return FPagePoints; }
    /// The zoom at which the widest spread fills Width pixels, margins included.
    double FitWidthZoom(int Width) const;
    /// The spreads shown.
    const std::vector<TPageSpread>& Spreads() const { return FSpreads; }
    /// The top of spread Index in the widget's pixels.
    int SpreadTop(int Index) const;
    /// The spread at height Y, clamped to the spreads; -1 when none is shown.
    int SpreadAt(int Y) const;
    /// The 1-based page under Pos and where on it, as fractions of its width and height; 0 when
    /// Pos is on no page.
    int PageAt(QPoint Pos, QPointF* Where = nullptr) const;

Q_SIGNALS:
    /// A page was double-clicked at Where (fractions of its width and height).
    void PageDoubleClicked(int Page, QPointF Where);
    /// Ctrl with the wheel: Steps whole steps in (positive) or out.
    void ZoomRequested(int Steps);
    /// A paint drew Pages pages (at least one) onto the widget.
    void PagesPainted(int Pages);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    /// The size of one page place in pixels at the zoom.
    QSizeF PlaceSize() const;
    /// The rectangle of Page within spread Index, in the widget's pixels.
    QRectF PageRect(int Index, int Page) const;
    void UpdateSize();
    const QImage& PageImage(int Page, QSize Pixels);

    QPdfDocument* FDocument = nullptr;
    QImage FPicture; ///< the one page shown without a document
    std::vector<TPageSpread> FSpreads;
    bool FFacing = false;
    bool FGreyed = false;
    double FZoom = 1.0;
    QSizeF FPagePoints;
    QHash<int, QImage> FRendered;
    int FWheelDelta = 0;
};
