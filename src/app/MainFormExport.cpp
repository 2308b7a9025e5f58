// The export commands of the main window: the open song as PNG or PDF, the whole songbook as
// PDF. Every export takes the editor's content, unsaved edits included, and leaves the project
// as it is.
#include "app/MainForm.h"

#include "app/BusyWork.h"
#include "app/FileDialogs.h"
#include "book/BookPdfExport.h"
#include "chords/Instruments.h"
#include "export/SongEditions.h"
#include "interchange/ChordProWriter.h"
#include "language/AppLanguage.h"
#include "platform/FileSystem.h"
#include "project/ExportCommands.h"
#include "project/SongbookProject.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

/// The filters of a save dialog offering `formats`, in that order.
QStringList FormatFilters(const QList<TExportFormat>& formats) {
    QStringList filters;
    for (const TExportFormat format : formats)
        filters << ExportFormatFilter(format);
    return filters;
}

/// The export's file name and format from a save dialog offering `offered`, `first` selected at
/// the start; "" when cancelled. A name whose extension the program does not write gets the
/// chosen filter's extension; if that makes the name of a file that exists, the user is asked.
QString AskExportTarget(const QString& title, const QString& folder, TExportFormat first,
                        const QList<TExportFormat>& offered, const QString& proposedName,
                        TExportFormat& format) {
    QString filter = ExportFormatFilter(first);
    QString path =
        ShowSaveDialogWithFilters(title, folder, FormatFilters(offered), filter, proposedName);
    if (path.isEmpty())
        return QString();
    const QString typed = path;
    format = ExportFormatForName(path, ExportFormatOfFilter(filter, first), offered);
    if (path != typed && QFileInfo::exists(path) &&
        ShowMessageBox(Tr("Файл «%1» уже существует. Заменить его?",
                          "The file “%1” already exists. Replace it?")
                           .arg(QFileInfo(path).fileName()),
                       TMsgKind::Confirmation, mbYes | mbNo) != TMsgResult::Yes)
        return QString();
    return path;
}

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
    // Each button's own format comes first; the others are a filter away.
    const TExportFormat first = pdf ? TExportFormat::Pdf : TExportFormat::Png;
    const QList<TExportFormat> offered = {first, pdf ? TExportFormat::Png : TExportFormat::Pdf,
                                          TExportFormat::ChordPro};
    const QString kind = pdf ? QStringLiteral("PDF") : QStringLiteral("PNG");
    const auto* title = findChild<QLineEdit*>(QStringLiteral("TitleEdit"));
    TExportFormat format = first;
    const QString fileName = AskExportTarget(
        Tr("Экспорт в ", "Export to ") + kind, FLastDirectory, first, offered,
        SongExportFileName(title ? title->text() : QString(), ExportFormatExtension(first)),
        format);
    if (fileName.isEmpty())
        return;
    QStringList warnings;
    try {
        RefuseSameFile(FFileName, fileName); // a typed "book.cbk" must not replace the project
        const TJson song = ItemFromEditor();
        // The prints follow the book's options; a ChordPro file keeps the song whole.
        const TJson& cover = BookCover(FBook);
        RunCommandWork(Tr("Экспорт песни…", "Exporting the song…"), [&] {
            switch (format) {
            case TExportFormat::Pdf:
                warnings = ExportSongAsPrinted(song, cover, fileName, TSongPrintKind::Pdf);
                break;
            case TExportFormat::Png:
                ExportSongAsPrinted(song, cover, fileName, TSongPrintKind::Png);
                break;
            case TExportFormat::ChordPro:
                ExportSongChordPro(song, fileName, InstrumentOrGuitar(CoverInstrument(cover)));
                break;
            }
        });
    } catch (const std::exception& e) {
        ShowExportError(Tr("Не удалось экспортировать песню: ", "Could not export the song: "), e);
        return;
    }
    RememberLastDirectory(fileName);
    SetStatus(Tr("Песня экспортирована в ", "Song exported as ") +
              (format == TExportFormat::ChordPro ? QStringLiteral("ChordPro")
                                                 : ExportFormatExtension(format).toUpper()) +
              QStringLiteral(": ") + fileName);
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
    TExportFormat format = TExportFormat::Pdf;
    const QString fileName =
        AskExportTarget(Tr("Экспорт песенника в PDF", "Export songbook to PDF"), FLastDirectory,
                        TExportFormat::Pdf, {TExportFormat::Pdf, TExportFormat::ChordPro},
                        BookExportFileName(ReadStr(BookCover(book), "title"), FFileName,
                                           CoverBookletPrint(BookCover(book))),
                        format);
    if (fileName.isEmpty())
        return;
    QStringList warnings;
    int turns = 0;
    try {
        RefuseSameFile(FFileName, fileName);
        RunCommandWork(Tr("Экспорт песенника…", "Exporting the songbook…"), [&] {
            if (format == TExportFormat::ChordPro)
                ExportBookChordPro(book, fileName);
            else
                warnings =
                    ExportBookPDF(&book, fileName, DefaultPageProfile(), {}, FFileName, &turns);
        });
    } catch (const std::exception& e) {
        ShowExportError(SongbookExportFailed(), e);
        return;
    }
    RememberLastDirectory(fileName);
    if (format == TExportFormat::ChordPro)
        SetStatus(Tr("Песенник экспортирован в ChordPro: ", "Songbook exported to ChordPro: ") +
                  fileName);
    else // the musician's first question of a printed songbook
        SetStatus(Tr("Песенник экспортирован в PDF: ", "Songbook exported to PDF: ") + fileName +
                  QStringLiteral(". ") + PageTurnsNote(turns));
    ShowExportWarnings(warnings);
}
