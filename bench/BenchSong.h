#pragma once
// The generated song of the song image figures.

#include "project/JsonMembers.h"

#include <string>

/// A song of `lines` lines, each with three chords out of sixteen, short enough to stay one row
/// beside the diagram column: the song of the PNG benchmark, also written as a project by
/// bench_make_song for measuring the command line.
inline TJson BenchSong(int lines) {
    static const char* const chords[] = {"Am", "Dm", "E7", "G",     "C",  "F",  "Hm",  "H7",
                                         "D",  "A7", "Em", "Fmaj7", "Gm", "Bb", "C#m", "F#7"};
    std::string lyrics;
    for (int i = 0; i < lines; ++i) {
        const char* const words =
            i % 2 == 0 ? "Белеет парус|одинокой в|тумане" : "Что ищет он|в стране|далёкой?";
        std::string line = std::string("[") + chords[i % 16] + "]";
        int chord = 1;
        for (const char* c = words; *c; ++c) {
            if (*c == '|')
                line += std::string(" [") + chords[(i + 5 * chord++) % 16] + "]";
            else
                line += *c;
        }
        lyrics += line + "\r\n";
    }
    TJson song = TJson::object();
    song["title"] = "Парус";
    song["authors"] = "М. Лермонтов";
    song["composer"] = "А. Варламов";
    song["lyrics"] = lyrics;
    song["compositionDate"] = "1832";
    song["diagramPlacement"] = "right";
    return song;
}
