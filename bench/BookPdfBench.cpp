// The songbook PDF at full size: 300 songs behind a cover with a 1748 × 2480 background image,
// against the cover and contents alone; and 500 songs as A5 pages against the same book imposed
// as an A4 booklet (placing the pages should cost little beside laying them out).
#include "BenchMain.h"
#include "app/SongbookProject.h"
#include "book/BookPdfExport.h"
#include "book/CoverArtwork.h"
#include "book/CoverDrawing.h"
#include "platform/FontService.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

double PeakRssMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// A photograph-like picture (gradients with fine grain), so that the PNG and the embedded
// image do not shrink to nothing.
QString CoverImageData() {
    QImage picture(1748, 2480, QImage::Format_RGB888);
    quint32 grain = 12345;
    for (int y = 0; y < picture.height(); ++y) {
        uchar* row = picture.scanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            grain = grain * 1103515245u + 12345u;
            const int noise = int(grain >> 28);
            row[3 * x] = uchar((x * 255 / 1748 + noise) & 0xFF);
            row[3 * x + 1] = uchar((y * 255 / 2480 + noise) & 0xFF);
            row[3 * x + 2] = uchar(((x + y) / 17 + noise) & 0xFF);
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return EncodeBase64Lines(png);
}

// Songs of 24 lines, every other one with two chords out of twelve, in all diagram placements.
TJson BookOfSongs(int count) {
    static const char* const chords[] = {"Am", "Dm", "E7", "C",  "G",  "F",
                                         "Em", "A7", "D",  "Hm", "H7", "Gm"};
    static const char* const placements[] = {"bottom", "left", "right"};
    TJson book = NewBook();
    TJson& cover = BookCover(book);
    cover["title"] = "Песни у костра";
    cover["subtitle"] = "Сборник для гитары";
    cover["imageMode"] = "background";
    cover["imageFit"] = "fill";
    cover["duplexPrint"] = true;
    SetMember(cover, "imageData", CoverImageData());
    TJson& songs = BookSongs(book);
    songs = TJson::array();
    for (int i = 0; i < count; ++i) {
        TJson song = NewSong();
        song["title"] = "Песня " + std::to_string(i + 1) + ": дорога вдоль реки";
        song["authors"] = "Иван Петров";
        song["diagramPlacement"] = placements[i % 3];
        std::string lyrics;
        for (int line = 0; line < 24; ++line) {
            if (line % 2 == 0)
                lyrics += std::string("[") + chords[(i + line) % 12] + "]Над рекой туман [" +
                          chords[(i + line / 2 + 5) % 12] + "]ложится\r\n";
            else
                lyrics += "Листья кружат в тишине, ветер песню мне приносит\r\n";
        }
        song["lyrics"] = lyrics;
        songs.push_back(std::move(song));
    }
    return book;
}

void ExportBench(benchmark::State& state, int songs, bool booklet = false) {
    const TJson book = BookOfSongs(songs);
    QTemporaryDir dir;
    const QString target = dir.filePath("book.pdf");
    for (auto _ : state)
        ExportBookPDF(&book, target, DefaultPageProfile(), booklet);
    state.counters["fileMB"] = double(QFile(target).size()) / 1e6;
    state.counters["peakRssMB"] = PeakRssMB();
}

// The cover picture alone, as the export makes it: decoding the stored image and drawing the
// 300 dpi page. Run first: the peak resident size only ever grows.
void BM_CoverPicture(benchmark::State& state) {
    const TJson book = BookOfSongs(0);
    const TJson& cover = BookCover(book);
    for (auto _ : state) {
        const QImage image = DecodeCoverImage(ReadStr(cover, "imageData"));
        QImage page(1748, 2480, QImage::Format_RGB888);
        QPainter painter(&page);
        DrawCover(painter, page.rect(), &cover, image);
        benchmark::DoNotOptimize(page.constBits());
    }
    state.counters["peakRssMB"] = PeakRssMB();
}
BENCHMARK(BM_CoverPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportBookCoverAndContentsOnly(benchmark::State& state) {
    ExportBench(state, 0);
}
BENCHMARK(BM_ExportBookCoverAndContentsOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportBook300Songs(benchmark::State& state) {
    ExportBench(state, 300);
}
BENCHMARK(BM_ExportBook300Songs)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportBook500Songs(benchmark::State& state) {
    ExportBench(state, 500);
}
BENCHMARK(BM_ExportBook500Songs)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportBooklet500Songs(benchmark::State& state) {
    ExportBench(state, 500, true);
}
BENCHMARK(BM_ExportBooklet500Songs)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return RunOffscreenBenchmarks<QGuiApplication>(argc, argv);
}
