// The song filter must answer every keystroke in a 500-song book well within 20 ms: the folded
// texts of the songs are made when the book is opened and again only for songs that change,
// then each keystroke searches them and refills the contents list.
#include "BenchMain.h"
#include "BenchSupport.h"
#include "app/MainForm.h"
#include "project/SongSearch.h"
#include "project/SongbookProject.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kSongs = 500;

/// A shown window with a 500-song book open.
struct TWindow {
    TWindow() {
        const QString path = Dir.filePath("songs.cbk");
        WriteBookFile(path, BenchBookOfSongs(kSongs, false));
        Form.OpenStartupProject(path);
        Form.resize(1394, 723);
        Form.show();
        QCoreApplication::processEvents();
        Filter = Form.findChild<QLineEdit*>("SongFilterEdit");
        List = Form.findChild<QListWidget*>("BookList");
    }
    QTemporaryDir Dir;
    TSongbookForm Form;
    QLineEdit* Filter = nullptr;
    QListWidget* List = nullptr;
};

TWindow* GWindow = nullptr;

/// Types the queries one after the other, a keystroke each, with the repaint that follows.
void TypeQueries(benchmark::State& state, const QStringList& queries) {
    TWindow& window = *GWindow;
    if (!window.Filter || BookSongs(window.Form.Book()).size() != kSongs)
        state.SkipWithError("the 500-song book is not open");
    qsizetype next = 0;
    for (auto _ : state) {
        window.Filter->setText(queries[next]);
        next = (next + 1) % queries.size();
        QCoreApplication::processEvents();
    }
    window.Filter->clear();
    state.counters["lines"] = double(window.List->count());
}

// Typing a word that every song has: each keystroke lists all 500 songs again.
void BM_FilterKeystrokeAllMatch(benchmark::State& state) {
    TypeQueries(state, {"т", "ту", "тум", "тума", "туман", "тума", "тум", "ту"});
}
BENCHMARK(BM_FilterKeystrokeAllMatch)->Unit(benchmark::kMillisecond);

// Typing a title that one song has: the search runs over all lyrics, the list is short.
void BM_FilterKeystrokeOneMatch(benchmark::State& state) {
    TypeQueries(state, {"песня 4", "песня 43", "песня 437", "песня 43"});
}
BENCHMARK(BM_FilterKeystrokeOneMatch)->Unit(benchmark::kMillisecond);

// Typing what no song has: the whole text of the book is searched.
void BM_FilterKeystrokeNoMatch(benchmark::State& state) {
    TypeQueries(state, {"zz", "zzz", "zzzz", "zzz"});
}
BENCHMARK(BM_FilterKeystrokeNoMatch)->Unit(benchmark::kMillisecond);

// The first keystroke after another song was opened: the book may have changed meanwhile, so
// the folded texts are checked again, and only songs that changed are folded again.
void BM_FilterFirstKeystrokeAfterSongSwitch(benchmark::State& state) {
    TWindow& window = *GWindow;
    int row = 1;
    for (auto _ : state) {
        state.PauseTiming();
        window.Filter->clear();
        row = row % kSongs + 1;
        window.List->setCurrentRow(row);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        window.Filter->setText(QStringLiteral("туман"));
        QCoreApplication::processEvents();
    }
    window.Filter->clear();
    if (window.Form.Current() != row - 1)
        state.SkipWithError("the list click did not switch the song");
}
BENCHMARK(BM_FilterFirstKeystrokeAfterSongSwitch)->Unit(benchmark::kMillisecond);

// A book opened or changed everywhere: the folded texts of all songs are made once.
void BM_FoldedTextsOfTheBook(benchmark::State& state) {
    const TJson book = BenchBookOfSongs(kSongs, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(BookSearchTexts(book));
}
BENCHMARK(BM_FoldedTextsOfTheBook)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunOffscreenBenchmarksWith<QApplication>(argc, argv, GWindow);
}
