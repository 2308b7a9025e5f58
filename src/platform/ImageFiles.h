#pragma once

#include <QByteArray>
#include <QImage>

/// The bytes of a PNG file of `image` (its dots-per-metre go into the pHYs record). Throws
/// EAppError with a translated message when the image cannot be encoded.
QByteArray EncodePngBytes(const QImage& image);

/// While it lives, the image codecs' own diagnostics ("libpng error: …", the JPEG library's
/// warnings) are dropped: a broken picture is reported by the program's own message, not by a
/// codec's line on the terminal. Other threads' Qt messages pass as before; other lines written
/// to standard error meanwhile arrive when the last scope ends.
class TQuietImageCodecs {
public:
    TQuietImageCodecs();
    ~TQuietImageCodecs();
    TQuietImageCodecs(const TQuietImageCodecs&) = delete;
    TQuietImageCodecs& operator=(const TQuietImageCodecs&) = delete;
};
