#pragma once

#include <QWidgetAction>

/// A line of a menu of files: the file's name, and after it, greyed, its folder, so that two
/// files of one name can be told apart. Triggered like any other menu item, by mouse or keys;
/// the action's text is the file name and its tooltip the full path.
class TRecentMenuEntry : public QWidgetAction {
    Q_OBJECT

public:
    /// An entry for `path` (shown with native separators).
    TRecentMenuEntry(const QString& path, QObject* parent);

    /// The folder shown after the name.
    const QString& Folder() const { return FFolder; }

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    QString FFolder;
};
