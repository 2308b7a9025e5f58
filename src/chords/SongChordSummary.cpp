/*
 * Reduces a song to JSON for reports, resolving its chords on the chosen instrument.
 */
#include "chords/SongChordSummary.h"

#include "chords/GuitarChords.h"
#include "music/MusicTheory.h"
#include "project/SongbookProject.h"

QString SongKeyName(const TJson& song) {
    QStringList names;
    FillKeyNames(names, SongUseH(song));
    // value() yields an empty string when the index lies outside the list, where operator[] would
    // be undefined.
    return names.value(SongKeyIndex(song));
}

TJson SongChordSummary(const TJson& song, const TInstrument& instrument) {
    TJson chords = TJson::array();
    for (const TSongChord& chord : ResolveSongChords(song, instrument)) {
        TJson entry = TJson::object();
        entry["name"] = JsonString(chord.Name);
        entry["key"] = JsonString(chord.Key);
        // A chord without a fingering keeps its entry; null tells it apart from a resolved one.
        entry["fingering"] = chord.Found ? JsonString(chord.Fingering.ID) : TJson(nullptr);
        entry["caption"] = JsonString(chord.Caption);
        chords.push_back(std::move(entry));
    }
    TJson summary = TJson::object();
    summary["keyName"] = JsonString(SongKeyName(song));
    summary["chords"] = std::move(chords);
    return summary;
}
