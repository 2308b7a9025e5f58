// "Find a capo" on a long song: eight transpositions scored against the fingering library must
// stay well under the 20 ms a click may take.
#include "BenchSong.h"

#include "interchange/SongCapo.h"
#include "interchange/SongTranspose.h"
#include "project/SongbookProject.h"

#include <benchmark/benchmark.h>

namespace {

// The bench song moved up three semitones: mostly barre chords until a capo helps.
TJson FlatSong(int lines) {
    TJson song = BenchSong(lines);
    TransposeSong(song, 3);
    return song;
}

} // namespace

static void BM_FindEasyCapo(benchmark::State& state) {
    const TJson song = FlatSong(int(state.range(0)));
    for (auto _ : state) {
        const TCapoChoice choice = FindEasyCapo(song);
        benchmark::DoNotOptimize(choice.Capo);
    }
}
BENCHMARK(BM_FindEasyCapo)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

// What `cantiloom capo … auto` does between loading and saving: search, then move the chords.
static void BM_CapoAuto(benchmark::State& state) {
    const TJson song = FlatSong(int(state.range(0)));
    for (auto _ : state) {
        TJson copy = song;
        ApplyCapoChoice(copy, FindEasyCapo(copy));
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CapoAuto)->Arg(200)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
