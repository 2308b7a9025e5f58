// The song PNG export of a 200-line song with chords on every line: the whole export to a file
// against the floor of any PNG encoder, zlib at the default level over the image's unfiltered
// scanlines, measured on the same pixels in the same run; the encoder alone with each filter;
// then layout and paint alone. Peak memory is measured on the command line (bench/song-png.sh):
// this program paints whole images for its comparisons.
#include "BenchMain.h"
#include "BenchSong.h"
#include "export/SongImageExport.h"
#include "platform/PngStreamWriter.h"
#include "project/JsonMembers.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace {

using TClock = std::chrono::steady_clock;

// One zlib stream at level 6 (32 KB window) of the rows as PNG stores them without a filter:
// a zero byte, then the row's RGB bytes. Row by row, as an encoder sees them; returns seconds.
double DeflateScanlines(const QImage& image, std::vector<unsigned char>& out) {
    std::vector<unsigned char> row(size_t(image.width()) * 3 + 1, 0);
    const TClock::time_point start = TClock::now();
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
    out.resize(deflateBound(&z, uLong(row.size()) * uLong(image.height())));
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    for (int y = 0; y < image.height(); ++y) {
        std::memcpy(row.data() + 1, image.constScanLine(y), row.size() - 1);
        z.next_in = row.data();
        z.avail_in = uInt(row.size());
        deflate(&z, y + 1 == image.height() ? Z_FINISH : Z_NO_FLUSH);
    }
    deflateEnd(&z);
    benchmark::DoNotOptimize(out.data());
    return std::chrono::duration<double>(TClock::now() - start).count();
}

/// The export of a 200-line song beside the zlib floor of its own pixels; the counter "ratio"
/// is the export's wall time over the floor's.
void BM_ExportSongPNG200Lines(benchmark::State& state) {
    const TJson song = BenchSong(200);
    QTemporaryDir dir;
    const QString target = dir.filePath("song.png");
    double exportSeconds = 0;
    for (auto _ : state) {
        const TClock::time_point start = TClock::now();
        ExportSongPNG(song, target);
        exportSeconds += std::chrono::duration<double>(TClock::now() - start).count();
    }
    const double exportMean = exportSeconds / double(state.iterations());

    // The floor, on the same pixels, as many times as the export ran.
    const QImage image = PaintSongImage(LayoutSongImage(song));
    std::vector<unsigned char> out;
    double zlibSeconds = 0;
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i)
        zlibSeconds += DeflateScanlines(image, out);
    const double zlibMean = zlibSeconds / double(state.iterations());

    state.counters["height_px"] = image.height();
    state.counters["export_ms"] = exportMean * 1e3;
    state.counters["zlib6_ms"] = zlibMean * 1e3;
    state.counters["ratio"] = exportMean / zlibMean;
    state.counters["fileMB"] = double(QFile(target).size()) / 1e6;
}
BENCHMARK(BM_ExportSongPNG200Lines)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

/// The encoder alone on the painted 200-line song, one filter per run (the argument is a
/// TPngFilter): the time and size behind the choice of the default filter.
void BM_EncodeSongRows(benchmark::State& state) {
    static const QImage image = PaintSongImage(LayoutSongImage(BenchSong(200)));
    const auto filter = TPngFilter(state.range(0));
    QByteArray png;
    for (auto _ : state) {
        png.clear();
        TPngStreamWriter writer(png, image.width(), image.height(), kSongImageDotsPerMeter, filter);
        for (int top = 0; top < image.height(); top += kSongImageBandHeight)
            writer.WriteRows(image, top, std::min(kSongImageBandHeight, image.height() - top));
        writer.Finish();
    }
    std::vector<unsigned char> out;
    state.counters["zlib6_ms"] = DeflateScanlines(image, out) * 1e3;
    state.counters["fileMB"] = double(png.size()) / 1e6;
}
BENCHMARK(BM_EncodeSongRows)
    ->ArgName("filter")
    ->DenseRange(int(TPngFilter::None), int(TPngFilter::Adaptive))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_LayoutSongImage(benchmark::State& state) {
    const TJson song = BenchSong(200);
    for (auto _ : state)
        benchmark::DoNotOptimize(LayoutSongImage(song));
}
BENCHMARK(BM_LayoutSongImage)->Unit(benchmark::kMillisecond);

void BM_PaintSongImage(benchmark::State& state) {
    const TSongImageLayout layout = LayoutSongImage(BenchSong(200));
    for (auto _ : state)
        benchmark::DoNotOptimize(PaintSongImage(layout));
}
BENCHMARK(BM_PaintSongImage)->Unit(benchmark::kMillisecond);

/// A title of state.range(0) characters is refused as too tall for one image as soon as the
/// layout passes the limit: the time must not grow with the part of the title never reached.
void BM_HugeTitleRefused(benchmark::State& state) {
    TJson song = BenchSong(200);
    std::string title;
    while (title.size() < size_t(state.range(0)))
        title += "слово ";
    song["title"] = title;
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(LayoutSongImage(song));
            state.SkipWithError("a huge title was laid out");
        } catch (const std::exception&) {
        }
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HugeTitleRefused)
    ->RangeMultiplier(4)
    ->Range(62'500, 1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace

int main(int argc, char** argv) {
    return RunOffscreenBenchmarks<QGuiApplication>(argc, argv);
}
