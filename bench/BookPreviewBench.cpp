// The songbook preview window on a 500-song book: from opening the window to its first picture
// of the pages (the book made in memory on the worker thread, loaded by the PDF module and the
// first spread painted). The window must show it within 1.5 s.
#include "BenchMain.h"
#include "BenchSupport.h"
#include "app/BookPreviewWindow.h"

#include <QApplication>
#include <QSignalSpy>

#include <benchmark/benchmark.h>

namespace {

void BM_PreviewFirstPicture500(benchmark::State& state) {
    const TJson book = BenchBookOfSongs(500, true);
    for (auto _ : state) {
        TBookPreviewWindow window([&book] { return book; }, QString());
        QSignalSpy shown(&window, &TBookPreviewWindow::PagesShown);
        window.show();
        if (!shown.wait(60000))
            state.SkipWithError("no pages");
        benchmark::DoNotOptimize(window.grab());
    }
}
BENCHMARK(BM_PreviewFirstPicture500)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return RunOffscreenBenchmarks<QApplication>(argc, argv);
}
