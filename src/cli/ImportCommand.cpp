// cantiloom import PROJECT.cbk FILE... — appends the songs of ChordPro files, chord sheets and
// other projects to a project, creating it when it does not exist yet.
#include "chords/Instruments.h"
#include "cli/CommandLine.h"

#include "interchange/SongImport.h"
#include "language/AppLanguage.h"
#include "platform/AppError.h"
#include "project/FileFailure.h"
#include "project/ProjectLock.h"
#include "project/SongbookProject.h"

#include <QFileInfo>

#include <vector>

namespace {

void PrintNotes(const TCommandArgs& args, const QString& file, const TSongImport& imported) {
    for (const QString& note : imported.Notes)
        *args.Err << file << ": " << note << '\n';
    if (imported.MoreNotes > 0)
        *args.Err << file << ": "
                  << Tr("и ещё замечаний: %1", "and %1 more notes").arg(imported.MoreNotes) << '\n';
}

int RunImport(const TCommandArgs& args) {
    if (args.Positional.size() < 2)
        return CommandUsageError(args, Tr("Нужны проект и хотя бы один файл с песнями.",
                                          "A project and at least one song file are needed."));
    const QString& project = args.Positional[0];
    // A new project is only made under the project extension, so that a song file named first
    // by mistake is never taken for the project.
    if (!QFileInfo::exists(project) &&
        QFileInfo(project).suffix().toLower() != QLatin1String("cbk"))
        return CommandUsageError(args, Tr("Новый проект должен иметь расширение .cbk: %1",
                                          "A new project must have the extension .cbk: %1")
                                           .arg(project));
    return RunReportingErrors(
        args,
        [&] {
            // Every file is read before anything is saved: one that fails leaves the project
            // as it was, and all failures are reported at once.
            std::vector<TFileImport> added = ImportSongFiles(args.Positional.mid(1));
            for (const TFileImport& file : added) {
                if (file.Error.isEmpty())
                    PrintNotes(args, file.Path, file.Import);
                else
                    *args.Err << file.Error << '\n';
            }
            if (AnyImportFailed(added)) {
                *args.Err << Tr("Проект не изменён.", "The project was not changed.") << '\n';
                return int(ExitFailure);
            }
            // Another command may be adding to the same project: read, change and write it in
            // one turn (the song files are read before, so that the turn is short), and look
            // whether it exists only once the turn is ours.
            const TProjectLock lock(project);
            const bool exists = QFileInfo::exists(project);
            TJson book = exists ? OpenBook(project) : NewBook();
            if (!exists)
                BookSongs(book).clear();
            // A book of the default guitar takes the instrument the files were written for.
            TJson& cover = BookCover(book);
            for (const TFileImport& file : added)
                if (!file.Import.Instrument.isEmpty() && CoverInstrument(cover).isEmpty())
                    SetCoverInstrument(cover, file.Import.Instrument);
            TJson& songs = BookSongs(book);
            const size_t first = songs.size();
            for (TFileImport& file : added)
                for (TJson& song : file.Import.Songs)
                    songs.push_back(std::move(song));
            WriteBookFile(project, book);
            size_t number = first;
            for (const TFileImport& file : added)
                for (size_t k = 0; k < file.Import.Songs.size(); ++k) {
                    const TJson& song = songs[number];
                    *args.Out << ++number << ". " << ReadStr(song, "title") << "  ("
                              << QFileInfo(file.Path).fileName() << ")\n";
                }
            return int(ExitOk);
        },
        Tr("Не удалось импортировать песни: ", "Could not import the songs: "));
}

const TCommandRegistration registration({
    QStringLiteral("import"),
    {},
    QStringLiteral("import PROJECT.cbk FILE..."),
    45,
    &RunImport,
    [] {
        return Tr("добавляет песни из файлов ChordPro, текстов с аккордами и проектов; "
                  "создаёт проект, если его нет",
                  "adds the songs of ChordPro files, chord sheets and projects; creates the "
                  "project when missing");
    },
});

} // namespace
