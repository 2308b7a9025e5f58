// cantiloom export-book [--booklet] [--index] [--compact] [--spreads] [--lyrics-only] PROJECT.cbk
// OUT.pdf — the whole songbook as one print-ready PDF (imposed as an A4 booklet for folding, with
// an alphabetical index, songs following one another to save paper, songs on facing pages,
// without chords for the singers), or as one ChordPro file (OUT.cho).
#include "cli/CommandLine.h"

#include "book/BookPdfExport.h"
#include "interchange/ChordProWriter.h"
#include "language/AppLanguage.h"
#include "platform/FileSystem.h"
#include "project/FileFailure.h"
#include "project/SongbookProject.h"

#include <QFileInfo>

namespace {

int RunExportBook(const TCommandArgs& args) {
    if (args.Positional.size() != 2)
        return CommandUsageError(args, Tr("Нужны два аргумента: проект и файл PDF.",
                                          "Two arguments are needed: project and PDF file."));
    const QString& project = args.Positional[0];
    const QString& target = args.Positional[1];
    // Only files this command writes: a project or a text file given by mistake stays intact.
    const QString extension = QFileInfo(target).suffix().toLower();
    const bool chordPro = extension == QLatin1String("cho");
    if (extension != QLatin1String("pdf") && !chordPro)
        return CommandUsageError(args,
                                 Tr("Формат файла выбирается расширением: .pdf или .cho",
                                    "The file format is chosen by its extension: .pdf or .cho"));
    if (chordPro && args.Has(QStringLiteral("booklet")))
        return CommandUsageError(
            args, Tr("Брошюра записывается только в PDF.", "A booklet is written as PDF only."));
    if (chordPro && args.Has(QStringLiteral("compact")))
        return CommandUsageError(args, Tr("Экономия бумаги действует только для PDF.",
                                          "Saving paper applies to PDF only."));
    if (chordPro && args.Has(QStringLiteral("spreads")))
        return CommandUsageError(args, Tr("Песни на развороте бывают только в PDF.",
                                          "Songs on facing pages apply to PDF only."));
    if (chordPro && args.Has(QStringLiteral("index")))
        return CommandUsageError(args, Tr("Алфавитный указатель записывается только в PDF.",
                                          "The alphabetical index is written as PDF only."));
    if (chordPro && args.Has(QStringLiteral("lyrics-only")))
        return CommandUsageError(args, Tr("Песенник без аккордов записывается только в PDF.",
                                          "A lyrics-only songbook is written as PDF only."));
    const QString failurePrefix =
        Tr("Не удалось экспортировать песенник: ", "Could not export the songbook: ");
    return RunReportingErrors(
        args,
        [&] {
            RefuseSameFile(project, target);
            const TJson book = OpenBook(project);
            if (chordPro)
                ExportBookChordPro(book, target);
            else { // a project whose cover asks for an option gets it without the option too
                TBookExportOptions options;
                options.Booklet = args.Has(QStringLiteral("booklet"));
                options.Index = args.Has(QStringLiteral("index"));
                options.Compact = args.Has(QStringLiteral("compact"));
                options.Spreads = args.Has(QStringLiteral("spreads"));
                options.LyricsOnly = args.Has(QStringLiteral("lyrics-only"));
                int turns = 0;
                PrintWarnings(args, ExportBookPDF(&book, target, DefaultPageProfile(), options,
                                                  project, &turns));
                PrintWarnings(args, {PageTurnsNote(turns)});
            }
            return int(ExitOk);
        },
        failurePrefix);
}

const TCommandRegistration registration({
    QStringLiteral("export-book"),
    {QStringLiteral("booklet"), QStringLiteral("index"), QStringLiteral("compact"),
     QStringLiteral("spreads"), QStringLiteral("lyrics-only")},
    QStringLiteral("export-book [--booklet] [--index] [--compact] [--spreads] [--lyrics-only] "
                   "PROJECT.cbk OUT.pdf|OUT.cho"),
    20,
    &RunExportBook,
    [] {
        return Tr("весь песенник в PDF для печати (A5) или в ChordPro",
                  "the whole songbook as a print-ready A5 PDF or as ChordPro");
    },
});

} // namespace
