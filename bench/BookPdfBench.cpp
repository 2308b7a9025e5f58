// The songbook PDF at full size: 300 songs behind a cover with a 1748 × 2480 background image,
// against the cover and contents alone; and 500 songs as A5 pages against the same book imposed
// as an A4 booklet (placing the pages should cost little beside laying them out); and 500 songs
// behind a text cover against zlib alone deflating the same stream bytes.
#include "BenchMain.h"
#include "BenchSupport.h"
#include "book/BookPdfExport.h"
#include "book/CoverArtwork.h"
#include "book/CoverDrawing.h"
#include "platform/FontService.h"
#include "project/SongbookProject.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

#include <sys/resource.h>

namespace {

double PeakRssMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void ExportBench(benchmark::State& state, int songs, bool booklet = false) {
    const TJson book = BenchBookOfSongs(songs, true);
    QTemporaryDir dir;
    const QString target = dir.filePath("book.pdf");
    for (auto _ : state)
        ExportBookPDF(&book, target, DefaultPageProfile(), {.Booklet = booklet});
    state.counters["fileMB"] = double(QFile(target).size()) / 1e6;
    state.counters["peakRssMB"] = PeakRssMB();
}

// The cover picture alone, as the export makes it: decoding the stored image and drawing the
// 300 dpi page. Run first: the peak resident size only ever grows.
void BM_CoverPicture(benchmark::State& state) {
    const TJson book = BenchBookOfSongs(0, true);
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

// The whole export of 500 songs behind a text cover against the floor a single-threaded writer
// could never beat: zlib at the default level deflating the file's own stream bytes, one after
// the other. Both are timed in every iteration, so that the ratio holds whatever else the
// machine is doing; the iteration time is the export's.
void BM_ExportBook500SongsAgainstZlib(benchmark::State& state) {
    const TJson book = BenchBookOfSongs(500, false);
    QTemporaryDir dir;
    const QString target = dir.filePath("book.pdf");
    ExportBookPDF(&book, target, DefaultPageProfile());
    QFile written(target);
    written.open(QIODevice::ReadOnly);
    const std::vector<QByteArray> streams = PdfFileStreams(written.readAll());
    std::vector<unsigned char> scratch;
    using TClock = std::chrono::steady_clock;
    double exportSeconds = 0;
    double zlibSeconds = 0;
    for (auto _ : state) {
        const TClock::time_point start = TClock::now();
        ExportBookPDF(&book, target, DefaultPageProfile());
        const TClock::time_point exported = TClock::now();
        DeflateEach(streams, scratch);
        const TClock::time_point deflated = TClock::now();
        const double seconds = std::chrono::duration<double>(exported - start).count();
        exportSeconds += seconds;
        zlibSeconds += std::chrono::duration<double>(deflated - exported).count();
        state.SetIterationTime(seconds);
    }
    const double runs = double(state.iterations());
    state.counters["exportMs"] = exportSeconds / runs * 1000;
    state.counters["zlibMs"] = zlibSeconds / runs * 1000;
    state.counters["ratio"] = exportSeconds / zlibSeconds;
    state.counters["streamMB"] = double(TotalBytes(streams)) / 1e6;
}
BENCHMARK(BM_ExportBook500SongsAgainstZlib)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    return RunOffscreenBenchmarks<QGuiApplication>(argc, argv);
}
