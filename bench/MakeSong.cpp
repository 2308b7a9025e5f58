// Writes a project holding one generated song (BenchSong.h) for measuring the command-line song
// export:
//   bench_make_song LINES OUT.cbk
#include "BenchSong.h"
#include "project/SongbookProject.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 3 || std::atoi(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: bench_make_song LINES OUT.cbk\n");
        return 2;
    }
    try {
        TJson book = NewBook();
        BookSongs(book) = TJson::array({BenchSong(std::atoi(argv[1]))});
        WriteBookFile(QString::fromLocal8Bit(argv[2]), book);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
