// The diagram strip of a song with 24 distinct chords (rebuild and first paint) and opening the
// read-only library browser with its first paint.
#include "BenchMain.h"
#include "diagrams/DiagramStrip.h"
#include "diagrams/FingeringDialog.h"
#include "platform/FontService.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

// 24 distinct chords over 48 lines, one of them without any fingering.
QString BenchLyrics() {
    static const char* const chords[] = {"Am", "Dm",  "E7", "G",     "C",     "F",   "Hm",   "H7",
                                         "D",  "A7",  "Em", "Fmaj7", "Gm",    "B",   "C#m",  "F#7",
                                         "Bm", "Cm7", "Ab", "Ebm",   "Dsus4", "C/G", "Cdim", "E"};
    QString lyrics;
    for (int i = 0; i < 48; ++i)
        lyrics += QStringLiteral("[%1]Белеет парус [%2]одинокой\r\n")
                      .arg(QLatin1String(chords[i % 24]), QLatin1String(chords[(i + 7) % 24]));
    return lyrics;
}

// What a rebuild does: the chord list, the default choices, the snapshot and the geometry.
void BM_StripRebuild24(benchmark::State& state) {
    const QString lyrics = BenchLyrics();
    QStringList names;
    QStringList keys;
    for (auto _ : state) {
        TJson choices = TJson::object();
        const TJson custom = TJson::object();
        CollectSongChords(lyrics, true, names, keys);
        RecordDefaultChoices(keys, choices, &custom);
        TJson previewChoices = choices;
        TJson previewCustom = custom;
        const TStripGeometry g = StripGeometry(20, 96, QStringLiteral("bottom"), 618);
        benchmark::DoNotOptimize(StripPaintSize(g, static_cast<int>(keys.size()), 618));
        benchmark::DoNotOptimize(previewChoices);
        benchmark::DoNotOptimize(previewCustom);
    }
    state.counters["chords"] = static_cast<double>(keys.size());
}
BENCHMARK(BM_StripRebuild24)->Unit(benchmark::kMillisecond);

// Painting all 24 diagrams after a rebuild, at 96 and 144 dpi.
void BM_StripPaint24(benchmark::State& state) {
    const qreal dpr = state.range(0) / 96.0;
    QStringList names;
    QStringList keys;
    CollectSongChords(BenchLyrics(), true, names, keys);
    TJson choices = TJson::object();
    RecordDefaultChoices(keys, choices, nullptr);
    const TStripGeometry g = StripGeometry(20, 96, QStringLiteral("bottom"), 618);
    const QSize size = StripPaintSize(g, static_cast<int>(keys.size()), 618);
    QImage image(size * dpr, QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    const TStripContent content{&names, &keys, &choices, nullptr, true, true};
    for (auto _ : state) {
        QPainter canvas(&image);
        canvas.fillRect(QRect(QPoint(0, 0), size), Qt::white);
        PaintDiagramStrip(canvas, g, content, QRect());
    }
}
BENCHMARK(BM_StripPaint24)->Arg(96)->Arg(144)->Unit(benchmark::kMillisecond);

// The library browser from creation to its first complete paint.
void BM_LibraryBrowserOpen(benchmark::State& state) {
    for (auto _ : state) {
        TFingeringDialog dialog;
        dialog.ConfigureLibrary(false, false);
        dialog.show();
        benchmark::DoNotOptimize(dialog.grab());
    }
}
BENCHMARK(BM_LibraryBrowserOpen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunOffscreenBenchmarks<QApplication>(argc, argv);
}
