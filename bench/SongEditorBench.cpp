// The song editor must keep up with the user: a preview refresh of a long song within a frame
// or two, and the change check that runs on every keystroke well below the typing rate.
#include "BenchMain.h"
#include "app/MainForm.h"
#include "app/SongEditorPanel.h"
#include "book/CoverArtwork.h"
#include "platform/FontService.h"
#include "platform/ImageFiles.h"
#include "project/SongbookProject.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A song of `lines` lyric lines, every one with chords, as in a long ballad.
TJson LongSong(int lines) {
    TJson song = NewSong();
    QString lyrics;
    for (int n = 0; n < lines; ++n) {
        if (n > 0)
            lyrics += QStringLiteral("\r\n");
        lyrics +=
            QString::fromUtf8("[Am]Текст песни номер %1 [Dm]с аккордами, [G7]ещё [C]строка").arg(n);
    }
    SetMember(song, "title", "Long song");
    SetMember(song, "authors", "Ann");
    SetMember(song, "lyrics", lyrics);
    return song;
}

// A shown window with the long song open in the editor.
struct TWindow {
    TWindow() {
        TJson book = NewBook();
        BookSongs(book).clear();
        BookSongs(book).push_back(LongSong(200));
        const QString path = Dir.filePath("long.cbk");
        WriteBookFile(path, book);
        Form.OpenStartupProject(path);
        Form.resize(1394, 723);
        Form.show();
        Form.findChild<QListWidget*>("BookList")->setCurrentRow(1);
        QCoreApplication::processEvents();
    }
    QTemporaryDir Dir;
    TSongbookForm Form;
};

// Made inside the benchmark run, so that it goes before the application does.
TWindow* GWindow = nullptr;

TWindow& Window() {
    return *GWindow;
}

void BM_RefreshPreview200Lines(benchmark::State& state) {
    QPushButton* refresh = Window().Form.findChild<QPushButton*>("PreviewButton");
    if (Window().Form.Current() != 0)
        state.SkipWithError("the long song is not open in the editor");
    for (auto _ : state) {
        refresh->click();
        // The repaint that follows belongs to the refresh as the user sees it.
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_RefreshPreview200Lines)->Unit(benchmark::kMillisecond);

void BM_ChangedOnKeystroke200Lines(benchmark::State& state) {
    auto* title = Window().Form.findChild<QLineEdit*>("TitleEdit");
    bool flip = false;
    for (auto _ : state) {
        // Each text change runs the change check over the whole song.
        title->setText((flip = !flip) ? QStringLiteral("Long song!") : QStringLiteral("Long song"));
    }
    benchmark::DoNotOptimize(Window().Form.ItemDirty());
}
BENCHMARK(BM_ChangedOnKeystroke200Lines)->Unit(benchmark::kMicrosecond);

// A cover with a 3000 × 2000 photo-like picture (about 24 MB of stored text).
TJson PhotoCover() {
    QImage picture(3000, 2000, QImage::Format_RGB888);
    quint32 noise = 12345;
    for (int y = 0; y < picture.height(); ++y) {
        uchar* row = picture.scanLine(y);
        for (int x = 0; x < 3 * picture.width(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            row[x] = uchar(noise >> 24);
        }
    }
    TJson cover = BookCover(NewBook());
    SetMember(cover, "title", "Photo");
    SetMember(cover, "imageMode", "background");
    SetMember(cover, "imageData", EncodeBase64Lines(EncodePngBytes(picture)));
    SetMember(cover, "imageName", "photo.png");
    return cover;
}

void BM_ChangedOnKeystrokeCoverWithPhoto(benchmark::State& state) {
    QTemporaryDir dir;
    TJson book = NewBook();
    BookCover(book) = PhotoCover();
    const QString path = dir.filePath("photo.cbk");
    WriteBookFile(path, book);
    TSongbookForm form;
    form.OpenStartupProject(path);
    form.resize(1394, 723);
    form.show();
    QCoreApplication::processEvents();
    auto* title = form.findChild<QLineEdit*>("CoverTitle");
    if (form.Current() != -1 || !title)
        state.SkipWithError("the cover is not open in the editor");
    bool flip = false;
    for (auto _ : state)
        title->setText((flip = !flip) ? QStringLiteral("Photo!") : QStringLiteral("Photo"));
    benchmark::DoNotOptimize(form.ItemDirty());
}
BENCHMARK(BM_ChangedOnKeystrokeCoverWithPhoto)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunOffscreenBenchmarksWith<QApplication>(argc, argv, GWindow);
}
