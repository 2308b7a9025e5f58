// Starting the program must feel immediate: from the window's creation to the window shown with
// the demo songbook open, as `cantiloom examples/demo.cbk` does after the application exists.
// The whole process (loader, Qt, fonts) is measured separately with `perf stat` or `time` on
// the real program; this part is what the window adds.
#include "BenchMain.h"
#include "app/MainForm.h"
#include "platform/FontService.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString DemoPath() {
    return QStringLiteral(CANTILOOM_SOURCE_DIR "/examples/demo.cbk");
}

void BM_WindowShownWithDemo(benchmark::State& state) {
    for (auto _ : state) {
        TSongbookForm form;
        form.OpenStartupProject(DemoPath());
        form.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form.Current());
        state.PauseTiming(); // closing and freeing is not part of the start
        form.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowShownWithDemo)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunOffscreenBenchmarks<QApplication>(argc, argv);
}
