/*
 * Shows a file's name and folder as one menu line. The action splits the path in its constructor
 * and makes a widget for a menu that asks for one. That widget reads the name back from the
 * action's text, paints itself with the menu's style, and turns a left release into a trigger of
 * the action. It looks to its parent for the menu, with which it shares the highlighted action.
 */
#include "widgets/RecentMenuEntry.h"

#include <QDir>
#include <QEnterEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionMenuItem>

namespace {

/// Paints the entry as the menu paints its own items, with the folder in the disabled colour.
class TRecentEntryWidget : public QWidget {
public:
    TRecentEntryWidget(QWidgetAction* action, QString folder, QWidget* parent)
        : QWidget(parent), FAction(action), FFolder(std::move(folder)) {
        setMouseTracking(true);
        setAttribute(Qt::WA_Hover);
        setEnabled(action->isEnabled());
    }

    QSize sizeHint() const override {
        // With a font height of 16, Padding() is 12, so the hint is 36 pixels plus both texts and
        // the gap wide, and 28 high.
        const QFontMetrics metrics(font());
        const int gap = metrics.horizontalAdvance(QLatin1Char(' ')) * 3;
        // A little room to spare: the menu's font may measure wider than the widget's own.
        return {Padding() * 3 + metrics.horizontalAdvance(Name()) + gap +
                    metrics.horizontalAdvance(FFolder),
                metrics.height() + Padding()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QStyleOptionMenuItem option;
        option.initFrom(this);
        option.menuItemType = QStyleOptionMenuItem::Normal;
        // With no text the style draws only the item's background and highlight; the name and
        // folder are drawn over it below.
        option.text = QString();
        const auto* menu = qobject_cast<const QMenu*>(parentWidget());
        // The highlight follows the mouse or the menu's active action, so moving through the menu
        // by keys shows it too.
        const bool active =
            isEnabled() && (underMouse() || (menu && menu->activeAction() == FAction));
        if (active)
            option.state |= QStyle::State_Selected;
        option.rect = rect();
        style()->drawControl(QStyle::CE_MenuItem, &option, &painter, this);

        const QFontMetrics metrics(font());
        QRect text = rect().adjusted(Padding(), 0, -Padding(), 0);
        const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
        painter.setPen(palette().color(group, active ? QPalette::HighlightedText : QPalette::Text));
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, Name());
        // The folder starts after the same three-space gap that sizeHint() reserves. If the room
        // is short, its middle is elided and both ends stay readable.
        text.setLeft(text.left() + metrics.horizontalAdvance(Name()) +
                     metrics.horizontalAdvance(QLatin1Char(' ')) * 3);
        QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
        if (active) {
            // On the highlight the folder stays readable: the highlighted text, softened.
            grey = palette().color(QPalette::Active, QPalette::HighlightedText);
            grey.setAlphaF(0.75);
        }
        painter.setPen(grey);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(FFolder, Qt::ElideMiddle, text.width()));
    }

    void enterEvent(QEnterEvent* event) override {
        // Keeps the menu's active action in step with the mouse, so that the line highlighted
        // before loses its highlight.
        if (auto* menu = qobject_cast<QMenu*>(parentWidget()))
            menu->setActiveAction(FAction);
        update();
        QWidget::enterEvent(event);
    }

    void leaveEvent(QEvent* event) override {
        update();
        QWidget::leaveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        // Releasing outside the line, or with another button, triggers nothing and leaves the
        // menus open.
        if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
            return;
        // The menus close first: what the entry opens may ask questions of its own.
        for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget())
            if (auto* menu = qobject_cast<QMenu*>(widget))
                menu->hide();
        FAction->trigger();
    }

private:
    QString Name() const {
        // Undoes the doubling made by the TRecentMenuEntry constructor, because drawText here gets
        // no mnemonic flag: "A && B.txt" is drawn as "A & B.txt".
        return FAction->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
    }
    int Padding() const { return fontMetrics().height() / 2 + 4; }

    QWidgetAction* FAction;
    QString FFolder;
};

} // namespace

TRecentMenuEntry::TRecentMenuEntry(const QString& path, QObject* parent)
    : QWidgetAction(parent), FFolder(QDir::toNativeSeparators(QFileInfo(path).absolutePath())) {
    const QString name = QFileInfo(path).fileName();
    // In an action's text a single ampersand marks a mnemonic, so it is doubled to stand for
    // itself. The copy is needed because replace() changes the string it is called on.
    setText(QString(name).replace(u'&', QStringLiteral("&&")));
    setToolTip(QDir::toNativeSeparators(path));
}

QWidget* TRecentMenuEntry::createWidget(QWidget* parent) {
    auto* widget = new TRecentEntryWidget(this, FFolder, parent);
    widget->setToolTip(toolTip());
    return widget;
}
