// The song PNG export of a 200-line song: layout, paint and the whole export to a file.
#include "BenchMain.h"
#include "app/JsonMembers.h"
#include "export/SongImageExport.h"

#include <QFont>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

// A song of 200 lines: every other line carries three chords, sixteen distinct chords in all.
TJson BenchSong() {
    static const char* const chords[] = {"Am", "Dm", "E7", "G",     "C",  "F",  "Hm",  "H7",
                                         "D",  "A7", "Em", "Fmaj7", "Gm", "Bb", "C#m", "F#7"};
    std::string lyrics;
    for (int i = 0; i < 200; ++i) {
        if (i % 2 == 0) {
            lyrics += std::string("[") + chords[i % 16] + "]Белеет парус [" + chords[(i + 5) % 16] +
                      "]одинокой в тумане [" + chords[(i + 9) % 16] + "]моря голубом\r\n";
        } else {
            lyrics += "Что ищет он в стране далёкой, что кинул он в краю родном?\r\n";
        }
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

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void BM_ExportSongPNG(benchmark::State& state) {
    const TJson song = BenchSong();
    QTemporaryDir dir;
    const QString target = dir.filePath("song.png");
    for (auto _ : state)
        ExportSongPNG(song, target);
    const TSongImageLayout layout = LayoutSongImage(song);
    state.counters["height_px"] = layout.Height;
    state.counters["items"] = double(layout.Items.size());
    state.counters["peak_rss_MB"] = PeakMegabytes();
}
BENCHMARK(BM_ExportSongPNG)->Unit(benchmark::kMillisecond);

void BM_LayoutSongImage(benchmark::State& state) {
    const TJson song = BenchSong();
    for (auto _ : state)
        benchmark::DoNotOptimize(LayoutSongImage(song));
}
BENCHMARK(BM_LayoutSongImage)->Unit(benchmark::kMillisecond);

void BM_PaintSongImage(benchmark::State& state) {
    const TSongImageLayout layout = LayoutSongImage(BenchSong());
    for (auto _ : state)
        benchmark::DoNotOptimize(PaintSongImage(layout));
}
BENCHMARK(BM_PaintSongImage)->Unit(benchmark::kMillisecond);

/// A title of state.range(0) characters is refused as too tall for one image as soon as the
/// layout passes the limit: the time must not grow with the part of the title never reached.
void BM_HugeTitleRefused(benchmark::State& state) {
    TJson song = BenchSong();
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
