/*
 * Supplies the PDF benchmarks with books to export and with the raw bytes that a PDF compresses.
 * The streams come either from an open document or by inflating a finished file; both give one
 * byte array per stream, so the totalling and deflating functions take either. Both public book
 * builders go through one generator, whose songs and cover picture follow from the arguments
 * alone, which keeps runs comparable.
 */
#include "BenchSupport.h"

#include "book/CoverArtwork.h"
#include "pdf/PdfDocument.h"
#include "project/SongbookProject.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>

#include <benchmark/benchmark.h>
#include <zlib.h>

std::vector<QByteArray> PdfStreamBytes(const TPdfDocument& doc) {
    std::vector<QByteArray> streams;
    for (int i = 0; i < doc.FontCount(); ++i)
        streams.push_back(doc.Font(i).Data());
    for (int p = 0; p < doc.PageCount(); ++p)
        streams.push_back(doc.PageContent(p));
    return streams;
}

qint64 TotalBytes(const std::vector<QByteArray>& streams) {
    qint64 bytes = 0;
    for (const QByteArray& s : streams)
        bytes += s.size();
    return bytes;
}

void DeflateEach(const std::vector<QByteArray>& streams, std::vector<unsigned char>& out) {
    for (const QByteArray& s : streams) {
        // The worst case for this input, so compress2 cannot run out of room; compress2 then
        // overwrites size with the length it produced.
        uLongf size = compressBound(uLong(s.size()));
        // The buffer only grows, so a repeated pass over the same streams times no allocation.
        if (out.size() < size)
            out.resize(size);
        compress2(out.data(), &size, reinterpret_cast<const Bytef*>(s.constData()), uLong(s.size()),
                  Z_DEFAULT_COMPRESSION);
        benchmark::DoNotOptimize(out.data());
    }
}

namespace {

// A photograph-like picture (gradients with fine grain), so that the PNG and the embedded
// image do not shrink to nothing.
QString CoverImageData() {
    QImage picture(1748, 2480, QImage::Format_RGB888);
    quint32 grain = 12345;
    for (int y = 0; y < picture.height(); ++y) {
        uchar* row = picture.scanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            // A linear congruential step that relies on unsigned wrap-around; the fixed seed gives
            // the same grain on every run.
            grain = grain * 1103515245u + 12345u;
            // The top four bits, 0 to 15.
            const int noise = int(grain >> 28);
            // The mask lets bright pixels wrap to dark: at x = 1747 the gradient is 254, and noise
            // 15 makes 269, stored as 13.
            row[3 * x] = uchar((x * 255 / 1748 + noise) & 0xFF);
            row[3 * x + 1] = uchar((y * 255 / 2480 + noise) & 0xFF);
            row[3 * x + 2] = uchar(((x + y) / 17 + noise) & 0xFF);
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return EncodeBase64Lines(png);
}

/// A songbook of `count` songs of `lines` lines in all diagram placements, printed double-sided:
/// every other line with two chords, the others with two as well when chordsOnEveryLine; each
/// song uses `chordsPerSong` (1 to 12) of the twelve chords.
TJson GeneratedBook(int count, bool pictureCover, int lines, bool chordsOnEveryLine,
                    int chordsPerSong = 12) {
    static const char* const chords[] = {"Am", "Dm", "E7", "C",  "G",  "F",
                                         "Em", "A7", "D",  "Hm", "H7", "Gm"};
    static const char* const placements[] = {"bottom", "left", "right"};
    TJson book = NewBook();
    TJson& cover = BookCover(book);
    cover["title"] = "Песни у костра";
    cover["subtitle"] = "Сборник для гитары";
    cover["duplexPrint"] = true;
    if (pictureCover) {
        cover["imageMode"] = "background";
        cover["imageFit"] = "fill";
        SetMember(cover, "imageData", CoverImageData());
    } else {
        cover["imageMode"] = "text";
    }
    TJson& songs = BookSongs(book);
    songs = TJson::array();
    for (int i = 0; i < count; ++i) {
        TJson song = NewSong();
        song["title"] = "Песня " + std::to_string(i + 1) + ": дорога вдоль реки";
        song["authors"] = "Иван Петров";
        song["diagramPlacement"] = placements[i % 3];
        std::string lyrics;
        for (int line = 0; line < lines; ++line) {
            const auto chord = [&](int n) {
                // The remainder is taken before i is added, so song i draws from a window of
                // chordsPerSong neighbouring chords starting at i. With 3 chords, song 11 and n =
                // 4 give 11 + 1 = 12, which wraps to "Am".
                return std::string("[") + chords[(i + n % chordsPerSong) % 12] + "]";
            };
            const std::string first = chord(line);
            const std::string second = chord(line / 2 + 5);
            if (line % 2 == 0)
                lyrics += first + "Над рекой туман " + second + "ложится\r\n";
            else if (chordsOnEveryLine)
                lyrics +=
                    first + "Листья кружат в тишине, ветер " + second + "песню мне приносит\r\n";
            else
                lyrics += "Листья кружат в тишине, ветер песню мне приносит\r\n";
        }
        song["lyrics"] = lyrics;
        songs.push_back(std::move(song));
    }
    return book;
}

} // namespace

TJson BenchBookOfSongs(int count, bool pictureCover) {
    return GeneratedBook(count, pictureCover, 24, false);
}

TJson BenchBookOfChordSongs(int count, int lines, int chordsPerSong) {
    // Keeps the divisor in the chord choice from being zero; above 12 the table would only repeat.
    return GeneratedBook(count, false, lines, true, std::clamp(chordsPerSong, 1, 12));
}

std::vector<QByteArray> PdfFileStreams(const QByteArray& file) {
    std::vector<QByteArray> streams;
    static const QByteArray marker = ">>\nstream\n";
    for (qsizetype at = file.indexOf(marker); at >= 0; at = file.indexOf(marker, at)) {
        const qsizetype dictionary = file.lastIndexOf("<< /Length ", at);
        // Skips the 11 characters of "<< /Length " and reads up to the next space, so the length
        // must be a direct number followed by a space.
        const qsizetype length = file.mid(dictionary + 11, 20).split(' ').front().toLongLong();
        const qsizetype begin = at + marker.size();
        QByteArray raw;
        // Zeroed allocator fields make zlib use its own.
        z_stream inflater{};
        inflateInit(&inflater);
        inflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(file.constData() + begin));
        inflater.avail_in = uInt(length);
        int status = Z_OK;
        while (status == Z_OK) {
            // Growing may move the buffer, so next_out is worked out again from total_out each
            // round. A 1000-byte stream holding 10000 bytes takes three rounds of 4096.
            raw.resize(raw.size() + std::max<qsizetype>(length * 4, 4096));
            inflater.next_out = reinterpret_cast<Bytef*>(raw.data() + inflater.total_out);
            inflater.avail_out = uInt(raw.size() - qsizetype(inflater.total_out));
            status = inflate(&inflater, Z_FINISH);
            // Only a full output buffer earns another round; input that ends early or is damaged
            // leaves the loop with what was decoded so far.
            if (status == Z_BUF_ERROR && inflater.avail_out == 0)
                status = Z_OK;
        }
        raw.resize(qsizetype(inflater.total_out));
        inflateEnd(&inflater);
        streams.push_back(std::move(raw));
        // Continues behind the compressed data, so bytes in it that happen to look like the marker
        // are not taken for a stream.
        at = begin + length;
    }
    return streams;
}
