/*
 * Adds a menu area to the right end of a push button. ArrowWidth() is zero without a menu, so the
 * size hint is then that of a plain button. A left press in the area and Alt+Down both end in
 * ShowDropMenu().
 */
#include "widgets/SplitButton.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

TSplitButton::TSplitButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

void TSplitButton::SetDropMenu(QMenu* menu) {
    FMenu = menu;
    update();
}

int TSplitButton::ArrowWidth() const {
    // Wide enough to aim at, in proportion to the button's font, and no wider: the caption
    // needs the rest.
    return FMenu ? qMax(14, fontMetrics().height() * 3 / 4) : 0;
}

QRect TSplitButton::ArrowRect() const {
    const int arrow = ArrowWidth();
    return QRect(width() - arrow, 0, arrow, height());
}

void TSplitButton::ShowDropMenu() {
    if (!FMenu)
        return;
    setDown(true);
    // exec() returns only when the menu has closed, so the button looks pressed for as long as the
    // menu is open.
    FMenu->exec(mapToGlobal(QPoint(0, height())));
    setDown(false);
}

void TSplitButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    if (FMenu) {
        const QRect arrow = ArrowRect();
        // The bevel above was drawn over the full width; narrowing the rectangle now places only
        // the label left of the arrow.
        option.rect.setRight(arrow.left() - 1);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(arrow.left(), arrow.top() + 5, arrow.left(), arrow.bottom() - 5);
        QStyleOption indicator;
        indicator.initFrom(this);
        indicator.rect = arrow.adjusted(3, 0, -3, 0);
        painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, indicator);
    }
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
}

void TSplitButton::mousePressEvent(QMouseEvent* event) {
    if (FMenu && event->button() == Qt::LeftButton &&
        ArrowRect().contains(event->position().toPoint())) {
        // The base class never sees this press, so the button's own command does not run.
        event->accept();
        ShowDropMenu();
        return;
    }
    QPushButton::mousePressEvent(event);
}

void TSplitButton::keyPressEvent(QKeyEvent* event) {
    if (FMenu && event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) {
        ShowDropMenu();
        return;
    }
    QPushButton::keyPressEvent(event);
}

QSize TSplitButton::sizeHint() const {
    const QSize hint = QPushButton::sizeHint();
    return QSize(hint.width() + ArrowWidth(), hint.height());
}
