// Writes a generated songbook project for measuring the command-line export:
//   bench_make_book SONGS OUT.cbk [--picture-cover]
//   bench_make_book SONGS OUT.cbk --lines N [--chords K]
//       songs of N lines with chords on every line, K different chords a song (12 when not given)
#include "BenchSupport.h"
#include "project/SongbookProject.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <exception>

int main(int argc, char** argv) {
    const bool chordLines = argc >= 5 && std::strcmp(argv[3], "--lines") == 0;
    const bool chordCount = argc == 7 && chordLines && std::strcmp(argv[5], "--chords") == 0;
    if (argc < 3 || argc > 7 || argc == 6 ||
        (argc == 4 && std::strcmp(argv[3], "--picture-cover") != 0) || (argc >= 5 && !chordLines) ||
        (argc == 7 && !chordCount)) {
        std::fprintf(stderr, "usage: bench_make_book SONGS OUT.cbk [--picture-cover | --lines N "
                             "[--chords K]]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the picture cover is encoded as PNG
    try {
        const int songs = std::atoi(argv[1]);
        WriteBookFile(QString::fromLocal8Bit(argv[2]),
                      chordLines ? BenchBookOfChordSongs(songs, std::atoi(argv[4]),
                                                         chordCount ? std::atoi(argv[6]) : 12)
                                 : BenchBookOfSongs(songs, argc == 4));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
