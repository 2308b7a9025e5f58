#include "diagrams/PaintBox.h"

#include <QMouseEvent>
#include <QPainter>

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
