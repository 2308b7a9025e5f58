// cantiloom export-song [--lyrics-only] PROJECT.cbk N OUT — one song of a project as an image, a
// PDF or a ChordPro file, the format chosen by OUT's extension; printed as the book's cover asks
// (sections set off, lyrics only).
#include "chords/Instruments.h"
#include "cli/CommandLine.h"

#include "export/SongEditions.h"
#include "interchange/ChordProWriter.h"
#include "language/AppLanguage.h"
#include "platform/FileSystem.h"
#include "project/FileFailure.h"
#include "project/SongbookProject.h"

#include <QFileInfo>

#include <optional>

namespace {

/// The kinds of song export, by the target's extension.
enum class TSongExportKind { Png, Pdf, ChordPro };

std::optional<TSongExportKind> SongExportKindOf(const QString& target) {
    const QString extension = QFileInfo(target).suffix().toLower();
    if (extension == QLatin1String("png"))
        return TSongExportKind::Png;
    if (extension == QLatin1String("pdf"))
        return TSongExportKind::Pdf;
    if (extension == QLatin1String("cho"))
        return TSongExportKind::ChordPro;
    return std::nullopt;
}

// The one place that hands a song to the exporter of its kind; returns its warnings. The prints
// are made as the cover asks; a ChordPro file always keeps the song whole.
QStringList ExportSong(const TJson& song, const QString& target, TSongExportKind kind,
                       const TJson& cover, bool lyricsOnly) {
    switch (kind) {
    case TSongExportKind::Png:
        return ExportSongAsPrinted(song, cover, target, TSongPrintKind::Png, lyricsOnly);
    case TSongExportKind::Pdf:
        return ExportSongAsPrinted(song, cover, target, TSongPrintKind::Pdf, lyricsOnly);
    case TSongExportKind::ChordPro:
        ExportSongChordPro(song, target, InstrumentOrGuitar(CoverInstrument(cover)));
        return {};
    }
    return {};
}

int RunExportSong(const TCommandArgs& args) {
    if (args.Positional.size() != 3)
        return CommandUsageError(args,
                                 Tr("Нужны три аргумента: проект, номер песни и файл.",
                                    "Three arguments are needed: project, song number and file."));
    const QString& project = args.Positional[0];
    const QString& target = args.Positional[2];
    int number = 0;
    if (!ReadSongNumber(args, args.Positional[1], number))
        return ExitUsage;
    const std::optional<TSongExportKind> kind = SongExportKindOf(target);
    if (!kind)
        return CommandUsageError(
            args, Tr("Формат файла выбирается расширением: .png, .pdf или .cho",
                     "The file format is chosen by its extension: .png, .pdf or .cho"));
    const bool lyricsOnly = args.Has(QStringLiteral("lyrics-only"));
    if (lyricsOnly && *kind == TSongExportKind::ChordPro)
        return CommandUsageError(args, Tr("Песня без аккордов записывается только в PDF или PNG.",
                                          "A lyrics-only song is written as PDF or PNG only."));

    const QString failurePrefix =
        Tr("Не удалось экспортировать песню: ", "Could not export the song: ");
    return RunReportingErrors(
        args,
        [&] {
            RefuseSameFile(project, target);
            const TJson book = OpenBook(project);
            const TJson& songs = BookSongs(book);
            if (!CheckSongNumber(args, qsizetype(songs.size()), number))
                return int(ExitUsage);
            PrintWarnings(args, ExportSong(songs[size_t(number - 1)], target, *kind,
                                           BookCover(book), lyricsOnly));
            return int(ExitOk);
        },
        failurePrefix);
}

const TCommandRegistration registration({
    QStringLiteral("export-song"),
    {QStringLiteral("lyrics-only")},
    QStringLiteral("export-song [--lyrics-only] PROJECT.cbk N OUT.png|OUT.pdf|OUT.cho"),
    30,
    &RunExportSong,
    [] {
        return Tr("песня N в PNG (300 dpi), PDF (A5) или ChordPro",
                  "song N as PNG (300 dpi), PDF (A5) or ChordPro");
    },
});

} // namespace
