// Times one reading of a cover picture as the program reads it, in a process of its own so that
// its peak memory can be read too (e.g. with /usr/bin/time -v):
//   bench_cover_read --intake FILE   taking a picture file for the cover
//   bench_cover_read --stored FILE   decoding it as stored in a project (the file must be a PNG)
#include "book/CoverArtwork.h"
#include "platform/AppError.h"
#include "platform/FileSystem.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool intake = argc == 3 && std::strcmp(argv[1], "--intake") == 0;
    if (argc != 3 || (!intake && std::strcmp(argv[1], "--stored") != 0)) {
        std::fprintf(stderr, "usage: bench_cover_read --intake|--stored FILE\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString file = QString::fromLocal8Bit(argv[2]);
    try {
        // The stored text is made before the clock starts: a project holds it already.
        const QString stored =
            intake ? QString() : EncodeBase64Lines(ReadWholeFile(file, kMaxCoverFileBytes));
        QElapsedTimer clock;
        clock.start();
        QImage image;
        if (intake)
            EncodeCoverImageFile(file, &image);
        else
            image = DecodeCoverImage(stored);
        std::printf("%s %s: %d x %d in %.3f s\n", intake ? "intake" : "stored", argv[2],
                    image.width(), image.height(), double(clock.nsecsElapsed()) / 1e9);
    } catch (const EAppError& error) {
        std::printf("refused: %s\n", qPrintable(error.Message()));
        return 1;
    }
    return 0;
}
