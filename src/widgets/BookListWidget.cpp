#include "widgets/BookListWidget.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>

TBookListWidget::TBookListWidget(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // Not InternalMove: that mode moves the line itself, and the book would follow only when
    // the drop happened to reach the model in one piece.
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
    setDragDropOverwriteMode(false);
}

QString TBookListWidget::LineMimeType() {
    return QStringLiteral("application/x-cantiloom-contents-line");
}

void TBookListWidget::mousePressEvent(QMouseEvent* event) {
    FPressRow = -1;
    if (event->button() == Qt::LeftButton) {
        FPressPos = event->position().toPoint();
        const QListWidgetItem* line = itemAt(FPressPos);
        FPressRow = line ? row(line) : -1;
    }
    QListWidget::mousePressEvent(event);
}

void TBookListWidget::mouseMoveEvent(QMouseEvent* event) {
    // No selecting by dragging over the lines: every line passed would open its song (and ask
    // about unsaved edits) while the button is still down. A held button over a song line
    // that the window took as current starts a drag, and nothing else.
    if (!(event->buttons() & Qt::LeftButton) || FPressRow < 0)
        return;
    if ((event->position().toPoint() - FPressPos).manhattanLength() <
        QApplication::startDragDistance())
        return;
    const QListWidgetItem* pressed = item(FPressRow);
    const int row = FPressRow;
    FPressRow = -1;
    if (pressed && (pressed->flags() & Qt::ItemIsDragEnabled) && currentRow() == row &&
        pressed->isSelected())
        startDrag(Qt::MoveAction);
}

void TBookListWidget::mouseReleaseEvent(QMouseEvent* event) {
    FPressRow = -1;
    QListWidget::mouseReleaseEvent(event);
}

QStringList TBookListWidget::mimeTypes() const {
    return {LineMimeType()};
}

QMimeData* TBookListWidget::mimeData(const QList<QListWidgetItem*>& items) const {
    if (items.size() != 1)
        return nullptr;
    auto* data = new QMimeData;
    data->setData(LineMimeType(),
                  QStringLiteral("%1 %2").arg(quintptr(this)).arg(row(items.front())).toLatin1());
    return data;
}

Qt::DropActions TBookListWidget::supportedDropActions() const {
    return Qt::MoveAction;
}

int TBookListWidget::DraggedRow(const QMimeData* data) const {
    if (!data || !data->hasFormat(LineMimeType()))
        return -1;
    const QList<QByteArray> parts = data->data(LineMimeType()).split(' ');
    bool ownOk = false;
    bool rowOk = false;
    if (parts.size() != 2 || parts[0].toULongLong(&ownOk) != quintptr(this) || !ownOk)
        return -1;
    const int dragged = parts[1].toInt(&rowOk);
    return rowOk && dragged >= 0 && dragged < count() ? dragged : -1;
}

void TBookListWidget::startDrag(Qt::DropActions) {
    QListWidgetItem* line = currentItem();
    if (!line || !(line->flags() & Qt::ItemIsDragEnabled))
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(mimeData({line}));
    const QRect rect = visualItemRect(line);
    drag->setPixmap(viewport()->grab(rect));
    // The picture hangs just under the pointer, leaving the drop line between the songs in view.
    drag->setHotSpot(QPoint(FPressPos.x() - rect.left(), -rect.height() / 3));
    // The result is not used: the drop handler has reported the move, and the lines are
    // refilled by the window rather than removed here.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

void TBookListWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (DraggedRow(event->mimeData()) < 0) {
        event->ignore();
        return;
    }
    QListWidget::dragEnterEvent(event);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void TBookListWidget::dragMoveEvent(QDragMoveEvent* event) {
    if (DraggedRow(event->mimeData()) < 0) {
        event->ignore();
        return;
    }
    // The base class places the drop indicator between the lines.
    QListWidget::dragMoveEvent(event);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

int TBookListWidget::DropRow(QPoint pos) const {
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return count();
    switch (dropIndicatorPosition()) {
    case QAbstractItemView::BelowItem:
        return index.row() + 1;
    case QAbstractItemView::OnViewport:
        return count();
    case QAbstractItemView::AboveItem:
    case QAbstractItemView::OnItem:
    default: {
        // On the line itself: its upper half means before it, its lower half after it.
        const QRect rect = visualRect(index);
        return pos.y() < rect.center().y() ? index.row() : index.row() + 1;
    }
    }
}

void TBookListWidget::dropEvent(QDropEvent* event) {
    const int from = DraggedRow(event->mimeData());
    if (from < 0) {
        event->ignore();
        return;
    }
    const int before = DropRow(event->position().toPoint());
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // The base class would stop auto-scrolling and hide the indicator; without its drop the
    // indicator is hidden by ending the drag state here.
    setState(QAbstractItemView::NoState);
    viewport()->update();
    // The window refills the list, which must not happen inside the drop of one of its lines.
    QMetaObject::invokeMethod(
        this, [this, from, before] { Q_EMIT LineDropped(from, before); }, Qt::QueuedConnection);
}
