// `cantiloom info [--json] PROJECT.cbk`: loads a project (migrating older versions) and lists
// what it holds, as a short summary or as one JSON object for scripts.
#include "chords/Instruments.h"
#include "chords/SongChordSummary.h"
#include "cli/CommandLine.h"
#include "language/AppLanguage.h"
#include "project/FileFailure.h"
#include "project/SongbookProject.h"

namespace {

// Both output forms get the instrument here, so the JSON and the text summary ask SongChordSummary
// about fingerings for the same one. The result is a reference, which the callers keep without
// copying.
const TInstrument& BookInstrument(const TJson& book) {
    return InstrumentOrGuitar(CoverInstrument(BookCover(book)));
}

/// The JSON summary; every value is read through the member accessors, so defaults apply.
TJson InfoJson(const TJson& book) {
    const TInstrument& instrument = BookInstrument(book);
    TJson cover = TJson::object();
    SetMember(cover, "title", ReadStr(BookCover(book), "title"));
    SetMember(cover, "instrument", instrument.ID);
    TJson songs = TJson::array();
    for (const TJson& song : BookSongs(book)) {
        TJson entry = TJson::object();
        SetMember(entry, "title", ReadStr(song, "title"));
        SetMember(entry, "notation", SongNotation(song));
        SetMember(entry, "keyIndex", SongKeyIndex(song));
        // The member is written for a positive capo only, so a script reading the JSON has to take
        // a missing "capo" as none.
        if (const int capo = SongCapo(song); capo > 0)
            SetMember(entry, "capo", capo);
        // Deliberately not const: the two members are moved out of this temporary object into the
        // entry instead of being copied.
        TJson chords = SongChordSummary(song, instrument);
        SetMember(entry, "keyName", std::move(chords["keyName"]));
        SetMember(entry, "chords", std::move(chords["chords"]));
        songs.push_back(std::move(entry));
    }
    TJson info = TJson::object();
    SetMember(info, "version", ReadInt(book, "version", 0));
    SetMember(info, "cover", std::move(cover));
    SetMember(info, "songs", std::move(songs));
    return info;
}

// Writes a header of three lines, then a numbered line for each song with its chords indented
// beneath. An empty book still gets the header, with a count of 0.
void PrintSummary(const TJson& book, QTextStream& out) {
    const TJson& songs = BookSongs(book);
    out << Tr("Песенник: ", "Songbook: ") << ReadStr(BookCover(book), "title") << '\n';
    const TInstrument& instrument = BookInstrument(book);
    out << Tr("Инструмент: ", "Instrument: ") << InstrumentName(instrument) << " (" << instrument.ID
        << ")\n";
    out << Tr("Песен: ", "Songs: ") << songs.size() << '\n';
    int number = 0;
    for (const TJson& song : songs) {
        out << "  " << ++number << ". " << ReadStr(song, "title") << "  ("
            << Tr("тональность ", "key ") << SongKeyName(song) << ", " << SongNotation(song)
            << ")\n";
        // One line per chord: display name, chord key, and the fingering every export draws.
        const TJson summary = SongChordSummary(song, instrument);
        // The summary is const here, so members are reached with at(), which throws on an absent
        // key; the const operator[] must not be used for a key that may be absent.
        for (const TJson& chord : summary.at("chords")) {
            const TJson& id = chord.at("fingering");
            // A fingering that is not a string means the chord has none to show, so the type is
            // tested before the value is read and the word for "missing" is printed instead.
            out << "       " << ReadStr(chord, "name") << "  [" << ReadStr(chord, "key") << "]  "
                << (id.is_string() ? ReadStr(chord, "fingering") : Tr("нет аппликатуры", "missing"))
                << '\n';
        }
    }
}

// The argument count is checked before the project is opened. Loading and printing both run inside
// RunReportingErrors, and the book is const: this command changes nothing in it and does not write
// it back.
int RunInfo(const TCommandArgs& args) {
    if (args.Positional.size() != 1)
        return CommandUsageError(args, Tr("Укажите один файл проекта.", "Give one project file."));
    return RunReportingErrors(args, [&] {
        const TJson book = OpenBook(args.Positional.front());
        if (args.Has(QStringLiteral("json")))
            *args.Out << QString::fromStdString(JsonText(InfoJson(book))) << '\n';
        else
            PrintSummary(book, *args.Out);
        // The cast makes the lambda return a plain int.
        return int(ExitOk);
    });
}

// A namespace-scope object, so its constructor runs during static initialisation and no call from
// this file is needed. The option name "json" listed here has to stay the same as the one RunInfo
// asks for with Has.
const TCommandRegistration
    registration({QStringLiteral("info"),
                  {QStringLiteral("json")},
                  QStringLiteral("info [--json] PROJECT.cbk"),
                  10,
                  &RunInfo,
                  [] { return Tr("обложка и песни проекта", "the project's cover and songs"); }});

} // namespace
