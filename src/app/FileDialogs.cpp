#include "app/FileDialogs.h"

#include "widgets/ModalExec.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace {

TFileDialogHandler& Handler() {
    static TFileDialogHandler handler;
    return handler;
}

/// The platform dialog. QFileDialog never changes the process's current folder.
QString ShowQtFileDialog(const TFileDialogRequest& request) {
    QFileDialog dialog(QApplication::activeWindow(), request.Title, request.Folder, request.Filter);
    if (request.Kind == TFileDialogRequest::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(request.DefaultSuffix);
        if (!request.FileName.isEmpty())
            dialog.selectFile(QDir(request.Folder).filePath(request.FileName));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().front();
}

} // namespace

TFileDialogHandler SetFileDialogHandler(TFileDialogHandler handler) {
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
