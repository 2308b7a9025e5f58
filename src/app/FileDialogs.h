#pragma once

#include <QString>

#include <functional>

class QWidget;

// The open and save dialogs behind one replaceable handler, like ShowMessageBox: the windows
// show the platform's dialog, widget tests install a scripted one. An empty result means the
// user cancelled.

/// What a file dialog is asked to show.
struct TFileDialogRequest {
    enum TKind { Open, Save } Kind = Open;
    QString Title;
    QString Folder;        ///< the folder it opens in
    QString Filter;        ///< Qt filter text, e.g. "Cantiloom (*.cbk)"
    QString DefaultSuffix; ///< appended to a saved name without extension, e.g. "cbk"
    QString FileName;      ///< a proposed name for a save dialog (without folder)
};

/// Shows a file dialog and returns the chosen path, or "" when cancelled.
using TFileDialogHandler = std::function<QString(const TFileDialogRequest& request)>;

/// Replaces the handler (an empty one restores the platform dialog) and returns the previous one.
TFileDialogHandler SetFileDialogHandler(TFileDialogHandler handler);

/// The open dialog: the file must exist. Returns the path or "".
QString ShowOpenDialog(const QString& title, const QString& folder, const QString& filter);

/// The save dialog: asks before overwriting an existing file. Returns the path or "".
QString ShowSaveDialog(const QString& title, const QString& folder, const QString& filter,
                       const QString& defaultSuffix, const QString& fileName = QString());

/// Runs `request` through the installed handler, or the platform dialog without one.
QString ShowFileDialog(const TFileDialogRequest& request);
