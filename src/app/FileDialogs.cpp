/*
 * Describes an open or save dialog in a request and passes it to one process-wide handler, or to a
 * QFileDialog when none is installed. The Show functions for callers fill in different request
 * fields and all go through ShowFileDialog. The path is the return value, while the chosen filter
 * and the full list of files come back through pointers in the request, whose targets have to live
 * until the call returns.
 */
#include "app/FileDialogs.h"

#include "widgets/ModalExec.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>

namespace {

// Starts out empty, which stands for the platform dialog.
TFileDialogHandler& Handler() {
    static TFileDialogHandler handler;
    return handler;
}

/// The extension a filter such as "PDF (*.pdf)" names, or "".
QString FilterSuffix(const QString& filter) {
    static const QRegularExpression pattern(QStringLiteral(R"(\*\.([A-Za-z0-9]+))"));
    // Only the first pattern counts: "Text (*.txt *.md)" gives "txt". "All (*.*)" gives "", as no
    // letter or digit follows the dot.
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

/// The platform dialog. QFileDialog never changes the process's current folder.
QString ShowQtFileDialog(const TFileDialogRequest& request) {
    QFileDialog dialog(QApplication::activeWindow(), request.Title, request.Folder, request.Filter);
    if (request.SelectedFilter && !request.SelectedFilter->isEmpty())
        dialog.selectNameFilter(*request.SelectedFilter);
    if (request.Kind == TFileDialogRequest::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(request.DefaultSuffix);
        if (request.SelectedFilter) {
            // A name typed without extension gets the chosen filter's, so that the question
            // about replacing a file asks about the file that will be written.
            const QString suffix = FilterSuffix(dialog.selectedNameFilter());
            if (!suffix.isEmpty())
                dialog.setDefaultSuffix(suffix);
            // Keeps the suffix in step while the user changes filters; one that names no extension
            // leaves the previous suffix in force. Capturing the dialog by reference is sound
            // because the connection ends with it.
            QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                             [&dialog](const QString& filter) {
                                 const QString chosen = FilterSuffix(filter);
                                 if (!chosen.isEmpty())
                                     dialog.setDefaultSuffix(chosen);
                             });
        }
        // Joined to the folder, so the proposed name stands for a file there and not in the
        // process's current folder.
        if (!request.FileName.isEmpty())
            dialog.selectFile(QDir(request.Folder).filePath(request.FileName));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.Kind == TFileDialogRequest::OpenMany
                               ? QFileDialog::ExistingFiles
                               : QFileDialog::ExistingFile);
    }
    // The caller's filter and file list are written only past this point, so cancelling leaves
    // both unchanged.
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    if (request.SelectedFilter)
        *request.SelectedFilter = dialog.selectedNameFilter();
    if (request.SelectedFiles)
        *request.SelectedFiles = dialog.selectedFiles();
    return dialog.selectedFiles().front();
}

} // namespace

TFileDialogHandler SetFileDialogHandler(TFileDialogHandler handler) {
    // Moving leaves the stored handler in an unspecified state, so the new one has to be assigned
    // before anything calls it.
    TFileDialogHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

QString ShowFileDialog(const TFileDialogRequest& request) {
    return Handler() ? Handler()(request) : ShowQtFileDialog(request);
}

QString ShowOpenDialog(const QString& title, const QString& folder, const QString& filter) {
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::Open;
    request.Title = title;
    request.Folder = folder;
    request.Filter = filter;
    return ShowFileDialog(request);
}

QString ShowSaveDialog(const QString& title, const QString& folder, const QString& filter,
                       const QString& defaultSuffix, const QString& fileName) {
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::Save;
    request.Title = title;
    request.Folder = folder;
    request.Filter = filter;
    request.DefaultSuffix = defaultSuffix;
    request.FileName = fileName;
    return ShowFileDialog(request);
}

QStringList ShowOpenFilesDialog(const QString& title, const QString& folder,
                                const QString& filter) {
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::OpenMany;
    request.Title = title;
    request.Folder = folder;
    request.Filter = filter;
    QStringList files;
    request.SelectedFiles = &files;
    const QString first = ShowFileDialog(request);
    // The returned path alone decides about cancelling; a list filled in by a handler that
    // returned "" is dropped.
    if (first.isEmpty())
        return {};
    // A dialog that reported one path only chose that one.
    if (files.isEmpty() || !files.contains(first))
        files = QStringList{first};
    return files;
}

QString ShowSaveDialogWithFilters(const QString& title, const QString& folder,
                                  const QStringList& filters, QString& selectedFilter,
                                  const QString& fileName) {
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::Save;
    request.Title = title;
    request.Folder = folder;
    // Qt separates the filters of one dialog with two semicolons.
    request.Filter = filters.join(QStringLiteral(";;"));
    // This is the suffix for the filter shown first; the platform dialog replaces it as another
    // one is chosen.
    request.DefaultSuffix = FilterSuffix(selectedFilter);
    request.FileName = fileName;
    request.SelectedFilter = &selectedFilter;
    return ShowFileDialog(request);
}
