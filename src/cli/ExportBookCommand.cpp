// cantiloom export-book PROJECT.cbk OUT.pdf — the whole songbook as one print-ready PDF.
#include "cli/CommandLine.h"

#include "app/AppLanguage.h"
#include "app/SongbookProject.h"
#include "book/BookPdfExport.h"
#include "platform/FileSystem.h"

#include <QFileInfo>

namespace {

int RunExportBook(const TCommandArgs& args) {
    if (args.Positional.size() != 2)
        return CommandUsageError(args, Tr("Нужны два аргумента: проект и файл PDF.",
                                          "Two arguments are needed: project and PDF file."));
    const QString& project = args.Positional[0];
    const QString& target = args.Positional[1];
    // Only files this command writes: a project or a text file given by mistake stays intact.
    if (QFileInfo(target).suffix().toLower() != QLatin1String("pdf"))
        return CommandUsageError(args, Tr("Формат файла выбирается расширением: .pdf",
                                          "The file format is chosen by its extension: .pdf"));
    const QString failurePrefix =
        Tr("Не удалось экспортировать песенник: ", "Could not export the songbook: ");
    return RunReportingErrors(
        args,
        [&] {
            RefuseSameFile(project, target);
            const TJson book = LoadBook(project);
            ExportBookPDF(&book, target, DefaultPageProfile());
            return int(ExitOk);
        },
        failurePrefix);
}

const TCommandRegistration registration({
    QStringLiteral("export-book"),
    {},
    QStringLiteral("export-book PROJECT.cbk OUT.pdf"),
    20,
    &RunExportBook,
    [] {
        return Tr("весь песенник в PDF для печати (A5)",
                  "the whole songbook as a print-ready A5 PDF");
    },
});

} // namespace
