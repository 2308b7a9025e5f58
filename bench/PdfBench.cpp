// Costs of the PDF writer on the work the song layout gives it: measuring growing prefixes of
// a paragraph while wrapping, and saving a long document of many small text objects.
#include "BenchSupport.h"
#include "pdf/PdfDocument.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zlib.h>

namespace {

const QString Sans = QStringLiteral("Segoe UI");
const QString Mono = QStringLiteral("Consolas");
constexpr double A5Width = 148 * 72 / 25.4;
constexpr double A5Height = 210 * 72 / 25.4;

QString Paragraph(int length) {
    const QString words = QStringLiteral(
        "Песня льётся над рекой, and the river sings along with every verse we know. ");
    QString text;
    while (text.size() < length)
        text += words;
    return text.left(length);
}

/// 300 pages of ~2 000 text objects each, laid out as lyric rows with chords above them.
const TPdfDocument& LargeDocument() {
    static const std::unique_ptr<TPdfDocument> doc = [] {
        auto d = std::make_unique<TPdfDocument>(A5Width, A5Height);
        const QString text = Paragraph(4000);
        const QString chords[] = {QStringLiteral("Am"), QStringLiteral("Dm"), QStringLiteral("E7"),
                                  QStringLiteral("C")};
        for (int page = 0; page < 300; ++page) {
            d->NewPage();
            int objects = 0;
            for (double y = 34; objects < 2000; y += 13) {
                for (int col = 0; col < 50 && objects < 2000; ++col, ++objects) {
                    const double x = 34 + col * 6.6;
                    if (col % 12 == 0)
                        d->Text(x, y - 10, chords[(page + col) % 4], Mono, 10, false, false);
                    else
                        d->Text(x, y, text.mid((page * 37 + objects) % 3999, 1), Mono, 11, false,
                                false);
                }
            }
        }
        return d;
    }();
    return *doc;
}

void BM_MeasureGrowingPrefixes(benchmark::State& state) {
    const QString paragraph = Paragraph(2000);
    TPdfDocument doc(A5Width, A5Height);
    doc.TextWidth(paragraph, Sans, 11, false, false); // glyph cache warm, as in a real layout
    qint64 characters = 0;
    for (auto _ : state) {
        double total = 0;
        for (int n = 1; n <= paragraph.size(); ++n)
            total += doc.TextWidth(paragraph.left(n), Sans, 11, false, false);
        benchmark::DoNotOptimize(total);
        characters += qint64(paragraph.size()) * (paragraph.size() + 1) / 2;
    }
    state.SetItemsProcessed(characters);
}
BENCHMARK(BM_MeasureGrowingPrefixes)->Unit(benchmark::kMillisecond);

void BM_SaveLargeDocument(benchmark::State& state) {
    const TPdfDocument& doc = LargeDocument();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.pdf"));
    for (auto _ : state)
        doc.Save(path);
    state.counters["pages"] = doc.PageCount();
}
BENCHMARK(BM_SaveLargeDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FileImageLargeDocument(benchmark::State& state) {
    const TPdfDocument& doc = LargeDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.FileImage());
}
BENCHMARK(BM_FileImageLargeDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The floor: the same stream bytes (page contents, font files) deflated alone at the default
/// level, with nothing else built or written.
void BM_DeflateStreamsAlone(benchmark::State& state) {
    const std::vector<QByteArray> streams = PdfStreamBytes(LargeDocument());
    std::vector<unsigned char> out(compressBound(uLong(4 << 20)));
    for (auto _ : state)
        DeflateEach(streams, out);
    const qint64 bytes = TotalBytes(streams);
    state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_DeflateStreamsAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
