// Reading chords out of lyrics must stay linear in the text length, also for pathological
// text such as one long line of unclosed brackets.
#include "chords/GuitarChords.h"
#include "music/MusicTheory.h"

#include <benchmark/benchmark.h>

namespace {

// Ordinary song text: short lines with a few chord marks, an escaped bracket now and then.
QString SongLyrics(qsizetype length) {
    static const QString verse =
        QString::fromUtf8("[Am]Текст песни [Dm]с аккордами, [G7]ещё одна [C]строка\n"
                          "[F]и [H7]ещё [E/G#]одна, [Hm]с \\[примечанием] и [N.C.]паузой\r\n");
    QString text;
    text.reserve(length + verse.size());
    while (text.size() < length)
        text += verse;
    text.truncate(length);
    return text;
}

// One line of brackets that never close: the worst case of a naive scanner.
QString UnclosedBrackets(qsizetype length) {
    return QString(length, u'[');
}

// One chord mark whose text fills the whole lyrics.
QString LongChordText(qsizetype length) {
    return QStringLiteral("[C") + QString(length - 3, u'#') + u']';
}

template <QString (*Make)(qsizetype)> void BM_CollectSongChords(benchmark::State& state) {
    const QString lyrics = Make(state.range(0));
    QStringList names;
    QStringList keys;
    for (auto _ : state) {
        CollectSongChords(lyrics, true, names, keys);
        benchmark::DoNotOptimize(keys);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
    state.SetComplexityN(state.range(0));
}

template <QString (*Make)(qsizetype)> void BM_ConvertLyricsNotation(benchmark::State& state) {
    const QString lyrics = Make(state.range(0));
    for (auto _ : state) {
        QString converted = ConvertLyricsNotation(lyrics, true, false);
        benchmark::DoNotOptimize(converted);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
    state.SetComplexityN(state.range(0));
}

// 10 KB, 100 KB and 1 MB of text (in UTF-16 code units).
void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(10 * 1024)->Arg(100 * 1024)->Arg(1024 * 1024)->Complexity(benchmark::oN);
}

} // namespace

BENCHMARK(BM_CollectSongChords<SongLyrics>)->Apply(Sizes);
BENCHMARK(BM_CollectSongChords<UnclosedBrackets>)->Apply(Sizes);
BENCHMARK(BM_CollectSongChords<LongChordText>)->Apply(Sizes);
BENCHMARK(BM_ConvertLyricsNotation<SongLyrics>)->Apply(Sizes);
BENCHMARK(BM_ConvertLyricsNotation<UnclosedBrackets>)->Apply(Sizes);
BENCHMARK(BM_ConvertLyricsNotation<LongChordText>)->Apply(Sizes);

BENCHMARK_MAIN();
