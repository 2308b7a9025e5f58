#pragma once

#include <QRect>
#include <QWidget>

#include <functional>

class QPainter;

// A plain surface whose owner paints it and reacts to its clicks, so that a form keeps the
// drawing and hit-testing of its cards or diagrams beside the rest of its logic.

/// A widget painted and clicked through callbacks set by its owner.
class TPaintBox : public QWidget {
public:
    /// Paints the whole box; the painter is set up in the widget's coordinates.
    using TPaintHandler = std::function<void(QPainter& canvas)>;
    /// A mouse button went down at a point of the box.
    using TMouseDownHandler = std::function<void(Qt::MouseButton button, QPoint pos)>;

    explicit TPaintBox(QWidget* parent = nullptr);

    /// The handler that paints the box.
    void SetOnPaint(TPaintHandler handler) { FOnPaint = std::move(handler); }
    /// The handler of mouse presses.
    void SetOnMouseDown(TMouseDownHandler handler) { FOnMouseDown = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TPaintHandler FOnPaint;
    TMouseDownHandler FOnMouseDown;
};

/// The rectangle of device pixels that a rectangle of widget coordinates covers at the ratio
/// `dpr`: both corners rounded, so that neighbouring rectangles neither overlap nor leave gaps.
QRect DeviceRect(const QRect& logical, qreal dpr);

/// Draws one diagram into `logical` (widget coordinates) at the device's real resolution: the
/// renderer is given the rectangle in device pixels and the painter's ratio is undone for the
/// call, so lines stay one device pixel wide and text is laid out for the real pixel size
/// instead of being blown up from a design-size drawing.
void PaintAtDeviceResolution(QPainter& canvas, const QRect& logical,
                             const std::function<void(QPainter&, const QRect&)>& draw);
