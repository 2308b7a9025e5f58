// Generated fingerings: working out 200 distinct chords from nothing, and resolving every chord
// of a 300-song book whose chords are all generated against one whose chords are all in the
// library (the ratio is printed as the counter "vs_library" of the generated book).
#include "chords/ChordFingeringGenerator.h"
#include "chords/GuitarChords.h"
#include "chords/Instruments.h"
#include "project/SongbookProject.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace {

constexpr int kSongs = 300;

// 200 distinct chord keys the library does not know, in the spellings of real songs.
QStringList GeneratedKeys() {
    static const char* const roots[] = {"C",  "C#", "D",  "Eb", "E",  "F",
                                        "F#", "G",  "Ab", "A",  "Bb", "B"};
    static const char* const qualities[] = {"sus4", "add9",  "2",   "m6",  "5",  "dim7",
                                            "m7b5", "7sus4", "aug", "6",   "9",  "m9",
                                            "maj9", "6/9",   "7b9", "7#9", "13", "11"};
    QStringList keys;
    for (const char* quality : qualities)
        for (const char* root : roots)
            if (keys.size() < 200)
                keys << QLatin1String(root) + QLatin1String(quality);
    return keys;
}

void BM_Generate200Cold(benchmark::State& state) {
    const QStringList keys = GeneratedKeys();
    for (auto _ : state) {
        qsizetype variants = 0;
        for (const QString& key : keys)
            variants += GenerateFingerings(key).size();
        benchmark::DoNotOptimize(variants);
    }
    state.counters["chords"] = static_cast<double>(keys.size());
}
BENCHMARK(BM_Generate200Cold)->Unit(benchmark::kMillisecond);

// A book of 300 songs, each with 8 chords out of `names` in turn.
TJson BookOf(const QStringList& names) {
    TJson book = NewBook();
    TJson& songs = book["songs"];
    for (int i = 0; i < kSongs; ++i) {
        QString lyrics;
        for (int c = 0; c < 8; ++c)
            lyrics += QStringLiteral("[%1]Белеет парус одинокой\r\n")
                          .arg(names[(i * 3 + c) % names.size()]);
        TJson song = NewSong();
        SetMember(song, "lyrics", lyrics);
        songs.push_back(std::move(song));
    }
    return book;
}

QStringList LibraryNames() {
    QStringList names;
    LibraryChordNames(names);
    return names;
}

qint64 ResolveBook(const TJson& book) {
    qint64 found = 0;
    for (const TJson& song : BookSongs(book))
        for (const TSongChord& chord : ResolveSongChords(song))
            found += chord.Found ? 1 : 0;
    return found;
}

double SecondsToResolve(const TJson& book) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i)
        benchmark::DoNotOptimize(ResolveBook(book));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ResolveBook300(benchmark::State& state) {
    const bool generated = state.range(0) == 1;
    const TJson book = BookOf(generated ? GeneratedKeys() : LibraryNames());
    ResolveBook(book); // the answers kept per chord are part of every later export
    for (auto _ : state)
        benchmark::DoNotOptimize(ResolveBook(book));
    state.SetLabel(generated ? "generated chords" : "library chords");
    if (generated) {
        const TJson library = BookOf(LibraryNames());
        ResolveBook(library);
        state.counters["vs_library"] = SecondsToResolve(book) / SecondsToResolve(library);
    }
}
BENCHMARK(BM_ResolveBook300)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What `cantiloom chords --instrument ID CHORD` works out for one chord once the program is
// loaded: the instrument's fingerings of the chord from nothing (every call of the command is a
// new process, so nothing is kept). Per instrument, over the 200 chords above and the common
// ones; the counters give the mean and the slowest chord in milliseconds.
void BM_ChordsOnInstrument(benchmark::State& state) {
    const TInstrument& instrument = Instruments()[size_t(state.range(0))];
    QStringList keys = GeneratedKeys();
    keys << LibraryNames();
    double slowest = 0;
    double total = 0;
    std::int64_t answered = 0;
    for (auto _ : state) {
        for (const QString& key : keys) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(GenerateFingerings(key, instrument));
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            slowest = std::max(slowest, ms);
            total += ms;
            ++answered;
        }
    }
    state.SetLabel(instrument.ID);
    // Plain numbers, already in milliseconds: a rate counter would print them as seconds.
    state.counters["slowest_ms"] = slowest;
    state.counters["per_chord_ms"] = answered > 0 ? total / double(answered) : 0.0;
}
BENCHMARK(BM_ChordsOnInstrument)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
