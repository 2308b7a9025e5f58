// Writes a generated songbook project for measuring the command-line export:
//   bench_make_book SONGS OUT.cbk [--picture-cover]
#include "BenchSupport.h"
#include "project/SongbookProject.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <exception>

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "--picture-cover") != 0)) {
        std::fprintf(stderr, "usage: bench_make_book SONGS OUT.cbk [--picture-cover]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the picture cover is encoded as PNG
    try {
        WriteBookFile(QString::fromLocal8Bit(argv[2]),
                      BenchBookOfSongs(std::atoi(argv[1]), argc == 4));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
