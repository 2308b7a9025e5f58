// Starting the program must feel immediate: from the window's creation to the window shown with
// the demo songbook open, as `cantiloom examples/demo.cbk` does after the application exists.
// The whole process (loader, Qt, fonts) is measured separately with `perf stat` or `time` on
// the real program; this part is what the window adds.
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window must not read or write the user's settings.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    InstallQtFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
