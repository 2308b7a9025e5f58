// The export commands of the main window: the open song as PNG or PDF, the whole songbook as
// PDF. Every export takes the editor's content, unsaved edits included, and leaves the project
// as it is.
#include "app/MainForm.h"

#include "app/BusyWork.h"
#include "app/FileDialogs.h"
#include "book/BookPdfExport.h"
#include "export/SongImageExport.h"
#include "export/SongPdfExport.h"
#include "language/AppLanguage.h"
#include "platform/FileSystem.h"
#include "project/ExportCommands.h"
#include "project/SongbookProject.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

/// The error box of a failed export: the command's prefix and the error's message.
void ShowExportError(const QString& prefix, const std::exception& e) {
    ShowMessageBox(prefix + ErrorMessage(e), TMsgKind::Error, mbOK);
}

/// The one information box of an export that printed characters as "□"; nothing without them.
void ShowExportWarnings(const QStringList& warnings) {
    if (!warnings.isEmpty())
        ShowMessageBox(ExportWarningsText(warnings), TMsgKind::Information, mbOK);
}

QString SongbookExportFailed() {
    return Tr("Не удалось экспортировать песенник: ", "Could not export the songbook: ");
}

} // namespace

void TSongbookForm::BuildExportCommands() {
    connect(ExportBookPDFButton, &QPushButton::clicked, this, &TSongbookForm::ExportBookPDFClick);
    // The song export buttons belong to the song editor, which may be built in another hook.
    if (auto* png = findChild<QPushButton*>(QStringLiteral("ExportPNGButton")))
        connect(png, &QPushButton::clicked, this, &TSongbookForm::ExportPNGClick);
    if (auto* pdf = findChild<QPushButton*>(QStringLiteral("ExportPDFButton")))
        connect(pdf, &QPushButton::clicked, this, &TSongbookForm::ExportPDFClick);
}

void TSongbookForm::ExportPNGClick() {
    ExportCurrentSong(false);
}

void TSongbookForm::ExportPDFClick() {
    ExportCurrentSong(true);
}

void TSongbookForm::RunCommandWork(const QString& status, const std::function<void()>& work) {
    const QString before = Status->text();
    SetStatus(status);
    try {
        RunBusyWork(this, work);
    } catch (...) {
        SetStatus(before);
        throw;
    }
}

void TSongbookForm::ExportCurrentSong(bool pdf) {
    if (FCurrent < 0)
        return;
    const QString kind = pdf ? QStringLiteral("PDF") : QStringLiteral("PNG");
    const QString extension = kind.toLower();
    const auto* title = findChild<QLineEdit*>(QStringLiteral("TitleEdit"));
    const QString fileName =
        ShowSaveDialog(Tr("Экспорт в ", "Export to ") + kind, FLastDirectory,
                       QStringLiteral("%1 (*.%2)").arg(kind, extension), extension,
                       SongExportFileName(title ? title->text() : QString(), extension));
    if (fileName.isEmpty())
        return;
    QStringList warnings;
    try {
        RefuseSameFile(FFileName, fileName); // a typed "book.cbk" must not replace the project
        const TJson song = ItemFromEditor();
        RunCommandWork(Tr("Экспорт песни…", "Exporting the song…"), [&] {
            if (pdf)
                warnings = ExportSongPDF(song, fileName, DefaultPageProfile());
            else
                ExportSongPNG(song, fileName);
        });
    } catch (const std::exception& e) {
        ShowExportError(Tr("Не удалось экспортировать песню: ", "Could not export the song: "), e);
        return;
    }
    RememberLastDirectory(fileName);
    SetStatus(Tr("Песня экспортирована в ", "Song exported as ") + kind + QStringLiteral(": ") +
              fileName);
    ShowExportWarnings(warnings);
}

TJson TSongbookForm::BookForExport() {
    return ::BookForExport(FBook, FCurrent, ItemFromEditor());
}

void TSongbookForm::ExportBookPDFClick() {
    TJson book;
    try {
        book = BookForExport();
    } catch (const std::exception& e) {
        ShowExportError(SongbookExportFailed(), e);
        return;
    }
    const QString fileName =
        ShowSaveDialog(Tr("Экспорт песенника в PDF", "Export songbook to PDF"), FLastDirectory,
                       QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"),
                       BookExportFileName(ReadStr(BookCover(book), "title"), FFileName,
                                          CoverBookletPrint(BookCover(book))));
    if (fileName.isEmpty())
        return;
    QStringList warnings;
    try {
        RefuseSameFile(FFileName, fileName);
        RunCommandWork(Tr("Экспорт песенника…", "Exporting the songbook…"), [&] {
            warnings = ExportBookPDF(&book, fileName, DefaultPageProfile(), {}, FFileName);
        });
    } catch (const std::exception& e) {
        ShowExportError(SongbookExportFailed(), e);
        return;
    }
    RememberLastDirectory(fileName);
    SetStatus(Tr("Песенник экспортирован в PDF: ", "Songbook exported to PDF: ") + fileName);
    ShowExportWarnings(warnings);
}
