#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The open and save dialogs behind one replaceable handler, like ShowMessageBox: the windows
// show the platform's dialog, widget tests install a scripted one. An empty result means the
// user cancelled.

/// What a file dialog is asked to show.
struct TFileDialogRequest {
    enum TKind { Open, Save, OpenMany } Kind = Open;
    QString Title;
    QString Folder;        ///< the folder it opens in
    QString Filter;        ///< Qt filter text, e.g. "Cantiloom (*.cbk)"
    QString DefaultSuffix; ///< appended to a saved name without extension, e.g. "cbk"
    QString FileName;      ///< a proposed name for a save dialog (without folder)
    /// The filter selected first; the dialog writes the one the user chose back here. May be
    /// null, and a dialog that cannot tell leaves it as it was.
    QString* SelectedFilter = nullptr;
    /// Every file chosen in an OpenMany dialog (the returned path is the first of them). May be
    /// null; a dialog that returns only one path leaves it as it was.
    QStringList* SelectedFiles = nullptr;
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

/// The open dialog with several files allowed: every chosen path, none when cancelled.
QStringList ShowOpenFilesDialog(const QString& title, const QString& folder, const QString& filter);

/// The save dialog offering several filters (each one a Qt filter text): returns the path or ""
/// and sets `selectedFilter`, which names the filter shown first, to the one chosen.
QString ShowSaveDialogWithFilters(const QString& title, const QString& folder,
                                  const QStringList& filters, QString& selectedFilter,
                                  const QString& fileName);

/// Runs `request` through the installed handler, or the platform dialog without one.
QString ShowFileDialog(const TFileDialogRequest& request);
