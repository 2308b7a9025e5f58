// cantiloom capo PROJECT.cbk N FRET|auto — puts song N's capo on a fret, or finds the capo that
// lets its chords be played in easy shapes, and saves the project in place.
#include "chords/Instruments.h"
#include "cli/CommandLine.h"

#include "interchange/SongCapo.h"
#include "language/AppLanguage.h"
#include "project/SongbookProject.h"

namespace {

// Checks all three arguments before the project is opened, then leaves loading, locking and saving
// to EditProjectSong. The lambda passed there only changes the song and reports whether there is
// something to save.
int RunCapo(const TCommandArgs& args) {
    if (args.Positional.size() != 3)
        return CommandUsageError(
            args, Tr("Нужны три аргумента: проект, номер песни и лад (или auto).",
                     "Three arguments are needed: project, song number and fret (or auto)."));
    const QString& project = args.Positional[0];
    int number = 0;
    if (!ReadSongNumber(args, args.Positional[1], number))
        return ExitUsage;
    const bool automatic = args.Positional[2] == QLatin1String("auto");
    bool isNumber = false;
    const int fret = args.Positional[2].toInt(&isNumber);
    // For "auto" toInt fails and leaves fret at 0, so the automatic case has to skip this test.
    // "-1" gets this far because it has one dash and is not parsed as an option; the range test
    // refuses it.
    if (!automatic && (!isNumber || fret < 0 || fret > kMaxCapoFret))
        return CommandUsageError(args,
                                 Tr("Лад должен быть целым числом от 0 до 12 или auto: %1",
                                    "The fret must be a whole number from 0 to 12 or auto: %1")
                                     .arg(args.Positional[2]));
    return EditProjectSong(
        args, project, number,
        [&](TJson& song, const TJson& cover) {
            if (automatic) {
                // The easy shapes depend on the instrument, which is read from the cover; a cover
                // that names none means the guitar.
                const TCapoChoice choice =
                    FindEasyCapo(song, InstrumentOrGuitar(CoverInstrument(cover)));
                ApplyCapoChoice(song, choice);
                *args.Out << CapoChoiceReport(choice, SongUseH(song)) << '\n';
                // False keeps the file from being rewritten when the search changed nothing; the
                // report is printed either way.
                return !choice.Unchanged;
            }
            // The chords stay what the player fingers; only the fret changes.
            const TJson before = song;
            SetSongCapo(song, fret);
            *args.Out << CapoAndKeyText(fret, SongKeyIndex(song), SongUseH(song)) << '\n';
            // Comparing with the copy taken before the change means that setting the fret the song
            // already has does not rewrite the project.
            return song != before;
        },
        Tr("Не удалось поставить каподастр: ", "Could not set the capo: "));
}

// The empty list accepts no options of the command's own. Order 55 places it after chords (40) in
// the help.
const TCommandRegistration registration({
    QStringLiteral("capo"),
    {},
    QStringLiteral("capo PROJECT.cbk N FRET|auto"),
    55,
    &RunCapo,
    [] {
        // The text is chosen when the help is printed, because the language is not yet settled
        // when the command registers.
        return Tr("ставит каподастр песни N на лад FRET (0 снимает его) или, с auto, переносит "
                  "аккорды в простые аппликатуры под каподастр; сохраняет проект",
                  "puts song N's capo on fret FRET (0 takes it off) or, with auto, moves the "
                  "chords to easy shapes under a capo; saves the project");
    },
});

} // namespace
