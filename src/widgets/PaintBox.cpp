/*
 * Forwards paint, mouse press and key events to callbacks held by the widget, and does without
 * those that are not set.
 */
#include "widgets/PaintBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the background first, so the paint handler must cover the whole dirty
    // rectangle itself.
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

void TPaintBox::SetOnKeyDown(TKeyDownHandler handler) {
    FOnKeyDown = std::move(handler);
    // Passing an empty handler takes the focus policy away again.
    setFocusPolicy(FOnKeyDown ? Qt::StrongFocus : Qt::NoFocus);
}

void TPaintBox::keyPressEvent(QKeyEvent* event) {
    if (FOnKeyDown && FOnKeyDown(event->key()))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}
