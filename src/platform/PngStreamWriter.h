#pragma once

#include <QByteArray>
#include <QImage>

#include <memory>

/// The row filters of PNG that the stream writer can be asked for (Adaptive tries all five on
/// every row and keeps the one that looks most compressible).
enum class TPngFilter { None, Sub, Up, Average, Paeth, Adaptive };

/// The filter the stream writer uses unless told otherwise. On sheets of dark smoothed text on
/// white, unfiltered rows are both the quickest and the smallest: the repeated glyphs of a row
/// match whole, and every predictor only turns their smoothed edges into noise (see the encoder
/// benchmark of the song image).
inline constexpr TPngFilter kDefaultPngFilter = TPngFilter::None;

/// The samples of each pixel of a stream-written PNG.
enum class TPngPixels { Rgb, Rgba };

/// Writes an 8-bit RGB (or RGBA) PNG of a known size a few rows at a time, so that no whole image
/// ever needs to exist: the caller hands over bands of rows from top to bottom and the compressed
/// file grows in `out`. Compression is zlib's default level unless told otherwise, with a 32 KB
/// window. Any failure
/// (including running out of memory) throws EAppError with a translated message; after that the
/// writer only accepts being destroyed.
class TPngStreamWriter {
public:
    /// Starts the file in `out` (which must outlive the writer): signature, header and the
    /// physical size record with `dotsPerMeter` in both directions. `level` is zlib's (1 to 9,
    /// or -1 for its default).
    TPngStreamWriter(QByteArray& out, int width, int height, int dotsPerMeter,
                     TPngFilter filter = kDefaultPngFilter, TPngPixels pixels = TPngPixels::Rgb,
                     int level = -1);
    ~TPngStreamWriter();
    TPngStreamWriter(const TPngStreamWriter&) = delete;
    TPngStreamWriter& operator=(const TPngStreamWriter&) = delete;

    /// Appends `count` rows of `rows` from row `first` on; `rows` is an RGB888 image (RGBA8888
    /// for TPngPixels::Rgba) as wide as the file.
    void WriteRows(const QImage& rows, int first, int count);

    /// Ends the file once all of its rows have been written.
    void Finish();

private:
    struct TState;
    std::unique_ptr<TState> F;
};
