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
    /// Paints the box; the painter is set up in the widget's coordinates, and only `dirty`
    /// needs to be painted.
    using TPaintHandler = std::function<void(QPainter& canvas, const QRect& dirty)>;
    /// A mouse button went down at a point of the box.
    using TMouseDownHandler = std::function<void(Qt::MouseButton button, QPoint pos)>;

    explicit TPaintBox(QWidget* parent = nullptr);

    /// The handler that paints the box.
    void SetOnPaint(TPaintHandler handler) { FOnPaint = std::move(handler); }
    /// A key was pressed while the box has the focus; true when the handler used it.
    using TKeyDownHandler = std::function<bool(int key)>;

    /// The handler of mouse presses.
    void SetOnMouseDown(TMouseDownHandler handler) { FOnMouseDown = std::move(handler); }
    /// The handler of key presses; setting one lets the box take the keyboard focus.
    void SetOnKeyDown(TKeyDownHandler handler);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TPaintHandler FOnPaint;
    TMouseDownHandler FOnMouseDown;
    TKeyDownHandler FOnKeyDown;
};
