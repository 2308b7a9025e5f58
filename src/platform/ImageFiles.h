#pragma once

#include <QByteArray>
#include <QImage>

/// The bytes of a PNG file of `image` (its dots-per-metre go into the pHYs record). Throws
/// EAppError with a translated message when the image cannot be encoded.
QByteArray EncodePngBytes(const QImage& image);
