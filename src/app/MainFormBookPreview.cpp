// The songbook preview window and printing as commands of the main window.
#include "app/MainForm.h"

#include "app/BookPreviewWindow.h"
#include "language/AppLanguage.h"
#include "project/SongbookProject.h"

#include <QListWidget>
#include <QPushButton>

void TSongbookForm::BuildBookPreviewCommands() {
    // Its keys, Ctrl+Shift+P and Ctrl+P for printing, are in the window's key table.
    connect(PreviewBookButton, &QPushButton::clicked, this, &TSongbookForm::OpenBookPreview);
}

void TSongbookForm::OpenBookPreview() {
    if (!FBookPreview) {
        FBookPreview = new TBookPreviewWindow([this] { return BookForExport(); }, FFileName, this);
        connect(FBookPreview, &TBookPreviewWindow::OpenSongRequested, this,
                &TSongbookForm::OpenSongFromPreview);
    }
    FBookPreview->SetProjectFile(FFileName);
    FBookPreview->show();
    FBookPreview->raise();
    FBookPreview->activateWindow();
}

void TSongbookForm::PrintBook() {
    OpenBookPreview();
    // The dialog prints the pages the preview shows; a build still running comes first.
    if (FBookPreview->Busy() || !FBookPreview->Document()) {
        connect(
            FBookPreview, &TBookPreviewWindow::PagesShown, this, [this] { FBookPreview->Print(); },
            Qt::SingleShotConnection);
        return;
    }
    FBookPreview->Print();
}

void TSongbookForm::OpenSongFromPreview(int index) {
    if (FLoading || index < 0 || index >= int(BookSongs(FBook).size()))
        return;
    raise();
    activateWindow();
    if (index == FCurrent || !ConfirmLeaveItem())
        return;
    FCurrent = index;
    LoadCurrentItem();
    SelectBookListItem(FCurrent);
}

void TSongbookForm::NotifyBookPreview() {
    if (FBookPreview) {
        FBookPreview->SetProjectFile(FFileName);
        FBookPreview->BookChanged();
    }
}
