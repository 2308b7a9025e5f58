// The songbook PDF at full size: 300 songs behind a cover with a 1748 × 2480 background image,
// against the cover and contents alone; and 500 songs as A5 pages against the same book imposed
// as an A4 booklet (placing the pages should cost little beside laying them out); and 500 songs
// behind a text cover against zlib alone deflating the same stream bytes; and 500 songs in the
// paper-saving flow against the plain one; and 500 songs of mixed lengths on facing pages
// against the plain flow.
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
#include <time.h>

namespace {

/// The processor time the process has used so far, all its threads together.
double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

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

// The paper-saving flow against the plain one on the same 500 songs, which measures every song
// before laying it out. Both are timed in every iteration, so that the ratio holds whatever else
// the machine is doing; the iteration time is the compact export's.
void BM_ExportBook500SongsCompactAgainstPlain(benchmark::State& state) {
    const TJson book = BenchBookOfSongs(500, false);
    QTemporaryDir dir;
    const QString target = dir.filePath("book.pdf");
    using TClock = std::chrono::steady_clock;
    double plainSeconds = 0;
    double compactSeconds = 0;
    for (auto _ : state) {
        const TClock::time_point start = TClock::now();
        ExportBookPDF(&book, target, DefaultPageProfile());
        const TClock::time_point plain = TClock::now();
        ExportBookPDF(&book, target, DefaultPageProfile(), {.Compact = true});
        const TClock::time_point compact = TClock::now();
        const double seconds = std::chrono::duration<double>(compact - plain).count();
        plainSeconds += std::chrono::duration<double>(plain - start).count();
        compactSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    const double runs = double(state.iterations());
    state.counters["plainMs"] = plainSeconds / runs * 1000;
    state.counters["compactMs"] = compactSeconds / runs * 1000;
    state.counters["ratio"] = compactSeconds / plainSeconds;
}
BENCHMARK(BM_ExportBook500SongsCompactAgainstPlain)->Unit(benchmark::kMillisecond)->UseManualTime();

// The facing-pages flow against the plain one on 500 songs of 20 to 60 lines (real songs have
// about 34), double-sided: the planner measures every song, and a song a little longer than a
// page several times, before it is laid out. The iteration time is the facing-pages export's.
void BM_ExportBook500SongsSpreadsAgainstPlain(benchmark::State& state) {
    const int lengths[] = {20, 30, 34, 38, 45, 60};
    std::vector<TJson> generated;
    for (const int lines : lengths)
        generated.push_back(BenchBookOfChordSongs(500 / 6 + 1, lines, 6));
    TJson book = BenchBookOfSongs(0, false);
    BookCover(book)["duplexPrint"] = true;
    TJson& songs = BookSongs(book);
    songs = TJson::array();
    for (size_t i = 0; i < 500; ++i)
        songs.push_back(BookSongs(generated[i % 6])[i / 6]);
    QTemporaryDir dir;
    const QString target = dir.filePath("book.pdf");
    using TClock = std::chrono::steady_clock;
    double plainSeconds = 0;
    double spreadSeconds = 0;
    double plainCpu = 0;
    double spreadCpu = 0;
    for (auto _ : state) {
        const double cpuStart = ProcessCpuSeconds();
        const TClock::time_point start = TClock::now();
        ExportBookPDF(&book, target, DefaultPageProfile());
        const TClock::time_point plain = TClock::now();
        const double cpuPlain = ProcessCpuSeconds();
        ExportBookPDF(&book, target, DefaultPageProfile(), {.Spreads = true});
        const TClock::time_point spreads = TClock::now();
        const double cpuSpreads = ProcessCpuSeconds();
        const double seconds = std::chrono::duration<double>(spreads - plain).count();
        plainSeconds += std::chrono::duration<double>(plain - start).count();
        spreadSeconds += seconds;
        plainCpu += cpuPlain - cpuStart;
        spreadCpu += cpuSpreads - cpuPlain;
        state.SetIterationTime(seconds);
    }
    const double runs = double(state.iterations());
    state.counters["plainMs"] = plainSeconds / runs * 1000;
    state.counters["spreadsMs"] = spreadSeconds / runs * 1000;
    state.counters["ratio"] = spreadSeconds / plainSeconds;
    // The processor time of both threads, which other work on a shared machine hardly moves.
    state.counters["cpuRatio"] = spreadCpu / plainCpu;
}
BENCHMARK(BM_ExportBook500SongsSpreadsAgainstPlain)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    return RunOffscreenBenchmarks<QGuiApplication>(argc, argv);
}
