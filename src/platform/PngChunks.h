#pragma once

#include <QByteArrayView>

// A look at a PNG file's chunk list before any decoder sees it. A decoder allocates what a chunk
// claims to hold, so a tiny file whose text chunk claims gigabytes would make it allocate
// gigabytes before noticing the data is not there.

/// The largest ancillary chunk taken, declared or inflated: 8 MiB. Ancillary chunks carry text,
/// colour profiles and such, never the picture itself.
inline constexpr qint64 kMaxPngAncillaryBytes = 8 << 20;

/// True when `bytes` begin with the PNG signature.
bool LooksLikePng(QByteArrayView bytes);

/// The length of the PNG up to and including its end chunk when its chunk list can be decoded
/// without surprises, else -1: every declared length fits in the bytes that remain, no ancillary
/// chunk exceeds kMaxPngAncillaryBytes, and the compressed ancillary chunks (zTXt, iTXt, iCCP)
/// together inflate to at most that much. Data after the end chunk is not counted, as decoders
/// ignore it.
qsizetype SoundPngLength(QByteArrayView bytes);
