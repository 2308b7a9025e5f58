#pragma once

#include <QPushButton>

class QMenu;

/// A push button with a drop-down arrow at its right end: a click on the button runs its own
/// command, a click on the arrow (or Alt+Down while the button has the focus) opens its menu.
/// It stays a push button, so everything that clicks or finds it as one keeps working.
class TSplitButton : public QPushButton {
public:
    explicit TSplitButton(const QString& text, QWidget* parent = nullptr);

    /// The menu the arrow opens; the button does not take ownership.
    void SetDropMenu(QMenu* menu);
    QMenu* DropMenu() const { return FMenu; }
    /// The part of the button that opens the menu, in the button's coordinates.
    QRect ArrowRect() const;
    /// Opens the menu below the button.
    void ShowDropMenu();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QSize sizeHint() const override;

private:
    int ArrowWidth() const;
    QMenu* FMenu = nullptr;
};
