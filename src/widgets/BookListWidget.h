#pragma once

#include <QListWidget>

/// The songbook's contents list. It never moves or selects lines on its own behalf while the
/// mouse is held: a press selects the line under it, and dragging a song line only reports
/// where it was dropped (`LineDropped`); the window moves the song in the book and refills the
/// list. So the highlighted line is always the one the window opened, whatever the mouse does.
class TBookListWidget : public QListWidget {
    Q_OBJECT

public:
    /// A list whose lines can be dragged (those with Qt::ItemIsDragEnabled) to another place.
    explicit TBookListWidget(QWidget* parent = nullptr);

    /// The format of a dragged line: the row, and this list's address so that only its own lines
    /// are taken.
    static QString LineMimeType();

Q_SIGNALS:
    /// The line at `fromRow` was dropped so that it stands before the line now at `beforeRow`
    /// (the line count for the end). Sent after the drop is over, never during it.
    void LineDropped(int fromRow, int beforeRow);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    Qt::DropActions supportedDropActions() const override;

private:
    /// The row a drag of ours carries, or -1 for anything else.
    int DraggedRow(const QMimeData* data) const;
    /// The row the dragged line would be put before at `pos`, from the drop indicator.
    int DropRow(QPoint pos) const;

    /// The line the left button was pressed on (-1 none) and where.
    int FPressRow = -1;
    QPoint FPressPos;
};
