// The cover editor's preview with a 6000 × 8000 picture, refreshed and resized after the first
// showing, and the book taken for a songbook export with the editor's song in place.
#include "BenchMain.h"
#include "book/CoverArtwork.h"
#include "book/CoverPreview.h"
#include "platform/FontService.h"
#include "platform/ImageFiles.h"
#include "project/ExportCommands.h"
#include "project/SongbookProject.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

/// A 6000 × 8000 picture of smooth gradients (quick to make and to store).
const QString& LargeImageData() {
    static const QString data = [] {
        QImage picture(6000, 8000, QImage::Format_RGB888);
        for (int y = 0; y < picture.height(); ++y) {
            uchar* row = picture.scanLine(y);
            for (int x = 0; x < picture.width(); ++x) {
                row[3 * x] = uchar(x / 24);
                row[3 * x + 1] = uchar(y / 32);
                row[3 * x + 2] = uchar((x + y) / 56);
            }
        }
        return EncodeBase64Lines(EncodePngBytes(picture));
    }();
    return data;
}

TJson PreviewCover(const char* mode) {
    TJson cover = BookCover(NewBook());
    cover["title"] = "Песни у костра";
    cover["subtitle"] = "Сборник для гитары";
    cover["imageMode"] = mode;
    cover["imageFit"] = "fill";
    return cover;
}

/// One refresh of the preview as the window does it: the stored image (unchanged since the
/// last refresh) and the painting of the paint box at `width`.
void Refresh(TCoverPreviewArtwork& artwork, const TJson& cover, int width) {
    artwork.Decode(LargeImageData());
    const QSize box = CoverPreviewBoxSize(width, 12);
    QImage canvas(box, QImage::Format_RGB32);
    QPainter painter(&canvas);
    PaintCoverPreview(painter, box, 12, &cover, artwork, QColor(240, 240, 240));
    painter.end();
    benchmark::DoNotOptimize(canvas.constBits());
}

void CoverPreviewBench(benchmark::State& state, const char* mode, bool resize) {
    const TJson cover = PreviewCover(mode);
    TCoverPreviewArtwork artwork;
    Refresh(artwork, cover, 520); // the first showing decodes the picture
    int width = 520;
    for (auto _ : state) {
        if (resize)
            width = width == 520 ? 500 : 520; // a window dragged a little, back and forth
        Refresh(artwork, cover, width);
    }
}

void BM_CoverPreviewRefresh(benchmark::State& state) {
    CoverPreviewBench(state, "background", false);
}
BENCHMARK(BM_CoverPreviewRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CoverPreviewRefreshIllustration(benchmark::State& state) {
    CoverPreviewBench(state, "illustration", false);
}
BENCHMARK(BM_CoverPreviewRefreshIllustration)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CoverPreviewResize(benchmark::State& state) {
    CoverPreviewBench(state, "background", true);
}
BENCHMARK(BM_CoverPreviewResize)->Unit(benchmark::kMillisecond)->UseRealTime();

/// 500 songs of 24 lyric lines with a few diagram choices each.
TJson BookOf500Songs() {
    TJson book = NewBook();
    TJson& songs = BookSongs(book);
    songs = TJson::array();
    for (int i = 0; i < 500; ++i) {
        TJson song = NewSong();
        song["title"] = "Песня " + std::to_string(i + 1) + ": дорога вдоль реки";
        std::string lyrics;
        for (int line = 0; line < 24; ++line)
            lyrics += "[Am]Над рекой туман [Dm]ложится, листья кружат в тишине\r\n";
        song["lyrics"] = lyrics;
        song["diagrams"] = {{"Am", 1}, {"Dm", 0}, {"E7", 2}};
        songs.push_back(std::move(song));
    }
    return book;
}

void BM_BookForExport500Songs(benchmark::State& state) {
    const TJson book = BookOf500Songs();
    const TJson edited = BookSongs(book)[250];
    for (auto _ : state) {
        TJson copy = BookForExport(book, 250, edited);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_BookForExport500Songs)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return RunOffscreenBenchmarks<QGuiApplication>(argc, argv);
}
