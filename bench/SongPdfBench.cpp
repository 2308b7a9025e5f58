// Costs of the song PDF composition at songbook scale: 300 songs of about 40 lines and 8 chords
// each laid out into one document and saved, against deflating the same stream bytes alone.
#include "BenchSupport.h"
#include "export/SongPdfExport.h"
#include "pdf/PdfDocument.h"
#include "project/SongbookProject.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kChords[] = {"Am", "Dm", "E7", "C",  "G",     "F",     "Em",    "A7",
                               "D",  "Bm", "E",  "Gm", "Cmaj7", "Dsus4", "Fmaj7", "G7"};
const char* const kPlacements[] = {"bottom", "right", "left", "bottom"};

TJson BenchSong(int index) {
    TJson song = NewSong();
    song["title"] = "Песня номер " + std::to_string(index + 1) + " — the river sings along";
    song["authors"] = "Иван Петров";
    song["composer"] = "Пётр Иванов";
    song["compositionDate"] = "Ленинград, 1985";
    song["notation"] = "B/Bb";
    song["diagramPlacement"] = kPlacements[index % 4];
    std::string lyrics;
    for (int line = 0; line < 40; ++line) {
        if (line % 5 == 4) {
            lyrics += "\n";
            continue;
        }
        const char* a = kChords[(index + line) % 16];
        const char* b = kChords[(index + line / 2 + 3) % 16];
        if (line % 2 == 0)
            lyrics += std::string("[") + a + "]Над рекой туман [" + b + "]ложится, and the night\n";
        else
            lyrics += "Листья кружат в тишине, over the silent water\n";
    }
    song["lyrics"] = lyrics;
    return song;
}

const std::vector<TJson>& BenchSongs() {
    static const std::vector<TJson> songs = [] {
        std::vector<TJson> list;
        for (int i = 0; i < 300; ++i)
            list.push_back(BenchSong(i));
        return list;
    }();
    return songs;
}

void LayOut(TPdfDocument& doc) {
    const TPdfPageProfile profile = DefaultPageProfile();
    for (const TJson& song : BenchSongs())
        AddSongPages(&doc, song, profile, doc.PageCount() + 1);
}

std::unique_ptr<TPdfDocument> NewDocument() {
    const TPdfPageProfile profile = DefaultPageProfile();
    return std::make_unique<TPdfDocument>(MMToPoints(profile.WidthMM),
                                          MMToPoints(profile.HeightMM));
}

// Peak resident memory of the process so far, in MB (Linux).
double PeakMemoryMB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

void BM_LayOut300Songs(benchmark::State& state) {
    BenchSongs();
    int pages = 0;
    for (auto _ : state) {
        const auto doc = NewDocument();
        LayOut(*doc);
        pages = doc->PageCount();
    }
    state.counters["pages"] = pages;
    state.counters["peakMB"] = PeakMemoryMB();
}
BENCHMARK(BM_LayOut300Songs)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LayOutAndSave300Songs(benchmark::State& state) {
    BenchSongs();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.pdf"));
    for (auto _ : state) {
        const auto doc = NewDocument();
        LayOut(*doc);
        doc->Save(path);
    }
    state.counters["fileMB"] = double(QFile(path).size()) / 1e6;
    state.counters["peakMB"] = PeakMemoryMB();
}
BENCHMARK(BM_LayOutAndSave300Songs)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The floor: the stream bytes of the same document (page contents, font files) deflated alone
/// at the default level, with nothing laid out, built or written.
void BM_Deflate300SongStreamsAlone(benchmark::State& state) {
    const auto doc = NewDocument();
    LayOut(*doc);
    const std::vector<QByteArray> streams = PdfStreamBytes(*doc);
    std::vector<unsigned char> out;
    for (auto _ : state)
        DeflateEach(streams, out);
    const qint64 bytes = TotalBytes(streams);
    state.counters["streamMB"] = double(bytes) / 1e6;
    state.counters["peakMB"] = PeakMemoryMB();
}
BENCHMARK(BM_Deflate300SongStreamsAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

/// A song of three pages whose title has state.range(0) characters: the title wraps on the first
/// page and is cut to the line on the others. The time must grow no faster than the title.
void BM_LongTitleSongPdf(benchmark::State& state) {
    TJson song = BenchSong(0);
    song["title"] = std::string(size_t(state.range(0)), 'W');
    std::string lyrics;
    for (int i = 0; i < 120; ++i)
        lyrics += "[Am]Над рекой туман [Dm]ложится\n";
    song["lyrics"] = lyrics;
    const TPdfPageProfile profile = DefaultPageProfile();
    for (auto _ : state) {
        const auto doc = NewDocument();
        AddSongPages(doc.get(), song, profile, 1);
        benchmark::DoNotOptimize(doc->PageCount());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LongTitleSongPdf)
    ->RangeMultiplier(2)
    ->Range(2000, 16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

/// A song of state.range(0) words with a chord on every eighth, all on one lyric line or sixteen
/// words to a line: a row's work must not depend on the length of its source line, so the one
/// line should take about as long as the many (the counter "pages" shows they print alike).
std::string WordsSong(int words, bool oneLine) {
    static const char* const kWords[] = {"туман", "ложится", "над",  "рекой",  "and",    "the",
                                         "night", "is",      "long", "листья", "кружат", "в"};
    std::string lyrics;
    for (int i = 0; i < words; ++i) {
        if (i > 0)
            lyrics += !oneLine && i % 16 == 0 ? "\n" : " ";
        if (i % 8 == 0)
            lyrics += std::string("[") + kChords[(i / 8) % 16] + "]";
        lyrics += kWords[i % 12];
    }
    return lyrics;
}

void LayOutWords(benchmark::State& state, bool oneLine) {
    TJson song = BenchSong(0);
    song["lyrics"] = WordsSong(int(state.range(0)), oneLine);
    song["diagramPlacement"] = "bottom";
    const TPdfPageProfile profile = DefaultPageProfile();
    int pages = 0;
    for (auto _ : state) {
        const auto doc = NewDocument();
        AddSongPages(doc.get(), song, profile, 1);
        pages = doc->PageCount();
    }
    state.counters["pages"] = pages;
    state.SetComplexityN(state.range(0));
}

void BM_WordsOnOneLyricLine(benchmark::State& state) {
    LayOutWords(state, true);
}
BENCHMARK(BM_WordsOnOneLyricLine)
    ->RangeMultiplier(4)
    ->Range(25000, 400000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);

void BM_WordsOverManyLyricLines(benchmark::State& state) {
    LayOutWords(state, false);
}
BENCHMARK(BM_WordsOverManyLyricLines)
    ->RangeMultiplier(4)
    ->Range(25000, 400000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
