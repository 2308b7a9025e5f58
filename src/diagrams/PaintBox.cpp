#include "diagrams/PaintBox.h"

#include <QMouseEvent>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    if (FOnPaint)
        FOnPaint(canvas);
}

void TPaintBox::mousePressEvent(QMouseEvent* event) {
    if (FOnMouseDown)
        FOnMouseDown(event->button(), event->position().toPoint());
    event->accept();
}

QRect DeviceRect(const QRect& logical, qreal dpr) {
    const auto at = [dpr](int v) { return static_cast<int>(std::lround(v * dpr)); };
    const int left = at(logical.x());
    const int top = at(logical.y());
    return QRect(left, top, at(logical.x() + logical.width()) - left,
                 at(logical.y() + logical.height()) - top);
}

void PaintAtDeviceResolution(QPainter& canvas, const QRect& logical,
                             const std::function<void(QPainter&, const QRect&)>& draw) {
    const qreal dpr = canvas.device() ? canvas.device()->devicePixelRatioF() : 1.0;
    if (dpr == 1.0) {
        draw(canvas, logical);
        return;
    }
    // The painter's transform maps widget coordinates to device pixels by dpr (plus any
    // translation of its own); scaling it back leaves whole device pixels to the renderer.
    canvas.save();
    canvas.scale(1.0 / dpr, 1.0 / dpr);
    draw(canvas, DeviceRect(logical, dpr));
    canvas.restore();
}
