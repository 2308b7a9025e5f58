#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>

#include <functional>

/// What ReadPngReduced made of a PNG file.
struct TPngReadResult {
    /// 8 bits a channel, RGB888, or RGBA8888 (not premultiplied) when the file has any
    /// transparency; null when the data could not be decoded to its end.
    QImage Image;
    /// The width and height the file declares.
    QSize FileSize;
    /// How many file pixels, in each direction, one pixel of Image stands for.
    int Factor = 1;
};

/// The largest whole factor by which `size` can be divided in both directions and still be at
/// least `atLeast`, at most 255; 1 when it cannot be reduced or `atLeast` is empty.
int PngReductionFactor(const QSize& size, const QSize& atLeast);

/// `size` divided by `factor`, a partial block at the end of a side counting as a pixel.
QSize PngReducedSize(const QSize& size, int factor);

/// Decodes a PNG with libpng a few rows at a time and reduces it on the way by
/// PngReductionFactor(file size, atLeast), each pixel the average of its block (weighted by
/// opacity, so transparent pixels lend no colour). Only the reduced picture is ever held whole,
/// except for an interlaced file, whose passes need the full picture once. Palette, grey and
/// 16-bit files are read as 8-bit RGB or RGBA. `checkSize` sees the declared width and height
/// before any pixel is decoded and refuses by throwing. The library's allocation for any one
/// ancillary chunk is limited as SoundPngLength limits it; sides above the library's own limit
/// (a million pixels) are not decoded.
TPngReadResult ReadPngReduced(QByteArrayView png, const QSize& atLeast,
                              const std::function<void(int width, int height)>& checkSize);
