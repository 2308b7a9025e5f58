// Starting the program must feel immediate: from the window's creation to the window shown with
// the demo songbook open, as `cantiloom examples/demo.cbk` does after the application exists.
// The whole process (loader, Qt, fonts) is measured separately with `perf stat` or `time` on
// the real program; this part is what the window adds.
#include "BenchMain.h"
#include "BenchSupport.h"
#include "app/MainForm.h"
#include "platform/FontService.h"
#include "project/SongbookProject.h"

#include <QApplication>
#include <QListWidget>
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

/// The yardstick: a one-widget Qt program's window, created and shown.
void BM_EmptyQtWindowShown(benchmark::State& state) {
    for (auto _ : state) {
        QWidget window;
        window.resize(1394, 723);
        window.show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        window.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EmptyQtWindowShown)->Unit(benchmark::kMillisecond);

/// A songbook of 500 songs, written once for the start-up and switching benchmarks.
const QString& BigBookPath() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("500.cbk"));
        WriteBookFile(file, BenchBookOfSongs(500, false));
        return file;
    }();
    return path;
}

void BM_WindowShownWith500Songs(benchmark::State& state) {
    const QString& path = BigBookPath();
    for (auto _ : state) {
        TSongbookForm form;
        form.OpenStartupProject(path);
        form.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form.Current());
        state.PauseTiming();
        form.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowShownWith500Songs)->Unit(benchmark::kMillisecond);

/// A click on another song's line in a 500-song book until the window has repainted.
void BM_SwitchSongIn500Songs(benchmark::State& state) {
    TSongbookForm form;
    form.OpenStartupProject(BigBookPath());
    form.resize(1394, 723);
    form.show();
    QCoreApplication::processEvents();
    auto* list = form.findChild<QListWidget*>(QStringLiteral("BookList"));
    int row = 1;
    for (auto _ : state) {
        row = row % 500 + 1;
        list->setCurrentRow(row);
        QCoreApplication::processEvents();
    }
    if (form.Current() != row - 1)
        state.SkipWithError("the list click did not switch the song");
}
BENCHMARK(BM_SwitchSongIn500Songs)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunOffscreenBenchmarks<QApplication>(argc, argv);
}
