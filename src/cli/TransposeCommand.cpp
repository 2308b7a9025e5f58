// cantiloom transpose PROJECT.cbk N STEPS — moves song N by STEPS semitones and saves the
// project in place.
#include "cli/CommandLine.h"

#include "chords/SongChordSummary.h"
#include "interchange/SongTranspose.h"
#include "language/AppLanguage.h"
#include "project/FileFailure.h"
#include "project/ProjectLock.h"
#include "project/SongbookProject.h"

namespace {

// Checks the arguments from left to right and gives up on the first bad one, so the project is not
// touched until the count, the song number and the steps have all passed.
int RunTranspose(const TCommandArgs& args) {
    if (args.Positional.size() != 3)
        return CommandUsageError(
            args, Tr("Нужны три аргумента: проект, номер песни и число полутонов.",
                     "Three arguments are needed: project, song number and semitones."));
    const QString& project = args.Positional[0];
    int number = 0;
    if (!ReadSongNumber(args, args.Positional[1], number))
        return ExitUsage;
    bool isNumber = false;
    // toInt returns 0 for text such as "abc" or "2.5", and 0 lies inside the permitted range, so
    // only the flag tells bad input from a real 0. A typed 0 is accepted, while 12 and -12 are
    // refused.
    const int steps = args.Positional[2].toInt(&isNumber);
    if (!isNumber || steps < -11 || steps > 11)
        return CommandUsageError(args, Tr("Число полутонов должно быть от -11 до 11: %1",
                                          "The semitones must be a whole number from -11 to 11: %1")
                                           .arg(args.Positional[2]));
    return EditProjectSong(
        args, project, number,
        [&](TJson& song, const TJson& /*cover*/) {
            // The key name is read after the shift, so the line printed is the new key and not the
            // old one.
            TransposeSong(song, steps);
            *args.Out << SongKeyName(song) << '\n';
            return true;
        },
        Tr("Не удалось транспонировать песню: ", "Could not transpose the song: "));
}

// The range in the help text repeats the limits tested in RunTranspose; change them together.
const TCommandRegistration registration({
    QStringLiteral("transpose"),
    {},
    QStringLiteral("transpose PROJECT.cbk N STEPS"),
    50,
    &RunTranspose,
    [] {
        return Tr("сдвигает песню N на STEPS полутонов (от -11 до 11) и сохраняет проект; "
                  "выводит новую тональность",
                  "moves song N by STEPS semitones (-11 to 11), saves the project and prints "
                  "the new key");
    },
});

} // namespace
