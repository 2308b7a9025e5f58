/*
 * Forwards paint and mouse-press events to the owner's callbacks, doing nothing for an unset one.
 */
#include "diagrams/PaintBox.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {
    // Qt won't clear the background, so the paint handler must fill every exposed pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::paintEvent(QPaintEvent* event) {
    QPainter canvas(this);
    if (FOnPaint)
        FOnPaint(canvas, event->rect());
}

void TPaintBox::mousePressEvent(QMouseEvent* event) {
    if (FOnMouseDown)
        FOnMouseDown(event->button(), event->position().toPoint());
    event->accept();
}
