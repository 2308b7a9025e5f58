// The songbook preview window on a 500-song book with a photograph on its cover: from showing
// the window to the first paint that draws a page (the build on the worker thread, the cover
// loaded by the PDF module and painted into the window by the event loop, as a person would see
// it). The window must show it within 1.5 s. "Cold" is the first window of the process (fonts
// and the PDF module loaded then); the counter whole_s is when the whole book was shown.
#include "BenchMain.h"
#include "BenchSupport.h"
#include "app/BookPageView.h"
#include "app/BookPreviewWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPatienceMs = 60000;

/// Runs the event loop until Done holds or the patience ends; false then.
template <typename TDone> bool LoopUntil(TDone Done) {
    QElapsedTimer patience;
    patience.start();
    while (!Done()) {
        if (patience.elapsed() > kPatienceMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void PreviewFirstPicture(benchmark::State& state) {
    static const TJson book = BenchBookOfSongs(500, true);
    double wholeSeconds = 0;
    for (auto _ : state) {
        TBookPreviewWindow window([] { return book; }, QString());
        QElapsedTimer clock;
        qint64 firstPicture = -1;
        qint64 wholeBook = -1;
        QEventLoop painted;
        QObject::connect(window.PageView(), &TBookPageView::PagesPainted, &painted, [&] {
            if (firstPicture < 0)
                firstPicture = clock.nsecsElapsed();
            painted.quit();
        });
        QObject::connect(&window, &TBookPreviewWindow::PagesShown, &window, [&] {
            if (wholeBook < 0)
                wholeBook = clock.nsecsElapsed();
        });
        clock.start();
        window.show();
        // The paint signal ends the loop itself: no polling delay in the figure.
        QTimer::singleShot(kPatienceMs, &painted, &QEventLoop::quit);
        if (firstPicture < 0)
            painted.exec();
        if (firstPicture < 0 || !LoopUntil([&] { return wholeBook >= 0; })) {
            state.SkipWithError("no pages");
            break;
        }
        if (!window.Document())
            state.SkipWithError(qPrintable(window.Error()));
        state.SetIterationTime(double(firstPicture) / 1e9);
        wholeSeconds += double(wholeBook) / 1e9;
    }
    state.counters["whole_s"] =
        benchmark::Counter(wholeSeconds, benchmark::Counter::kAvgIterations);
}

void BM_PreviewFirstPicture500Cold(benchmark::State& state) {
    PreviewFirstPicture(state);
}
// Registered first, so that it runs on a fresh process; once, whatever the repetitions asked.
BENCHMARK(BM_PreviewFirstPicture500Cold)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(1);

void BM_PreviewFirstPicture500(benchmark::State& state) {
    PreviewFirstPicture(state);
}
BENCHMARK(BM_PreviewFirstPicture500)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return RunOffscreenBenchmarks<QApplication>(argc, argv);
}
