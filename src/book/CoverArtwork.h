#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

// The cover image as the project keeps it: always a PNG, stored as Base64 text in the cover's
// "imageData". Whatever the user brings (PNG, JPEG, BMP...) is converted on the way in.

/// Largest image file taken, and largest PNG stored: 64 MiB.
inline constexpr qint64 kMaxCoverFileBytes = 67108864;
/// Largest image area, in pixels, taken or decoded.
inline constexpr qint64 kMaxCoverPixels = 60000000;
/// The least size a cover picture is kept at when it is reduced: an A5 page at 300 dpi, the
/// resolution the songbook prints its cover at. A larger picture is divided by the largest whole
/// factor that still leaves it at least this large both ways, so print loses nothing.
inline constexpr QSize kCoverPrintPixels(1748, 2480);
/// Longest stored "imageData" text that is decoded.
inline constexpr qsizetype kMaxCoverTextChars = 104857600;

/// Throws EAppError "Invalid image dimensions (maximum 60 megapixels)." when either side is not
/// positive or the area exceeds 60 000 000 pixels.
void CheckImageDimensions(int width, int height);

/// Reads an image file of any format Qt recognises from its content (the extension plays no
/// part) and returns the "imageData" text: a PNG in Base64 lines. A PNG is kept byte for byte;
/// any other format becomes a 24-bit PNG with transparency flattened onto white. A picture at
/// least twice kCoverPrintPixels both ways is reduced to what print uses (kCoverPrintPixels);
/// a PNG then becomes 8 bits a channel, with its transparency. Throws EAppError with a message
/// in the interface language on every failure.
/// With `stored`, it also receives the image as the stored PNG decodes to, so that a preview
/// need not decode a large picture a second time.
QString EncodeCoverImageFile(const QString& fileName, QImage* stored = nullptr);

/// Base64 (standard alphabet, "=" padding) in lines of 76 characters, each followed by CR LF;
/// a last full line gets its CR LF too, a shorter last line does not.
QString EncodeBase64Lines(const QByteArray& bytes);

/// The stored PNG behind an "imageData" text, 8 bits a channel, reduced as the intake reduces,
/// to no less than `atLeast` (nothing draws a cover larger than the page it prints on); a null
/// image when the text is empty. Characters outside the Base64 alphabet, line breaks among
/// them, are skipped. Throws EAppError when the text is too long, is not a PNG or its
/// dimensions are out of bounds.
QImage DecodeCoverImage(const QString& imageData, const QSize& atLeast = kCoverPrintPixels);

/// Where an image of the given size is drawn inside `box`, keeping its aspect ratio: wholly
/// inside (fill false) or covering the box and overflowing it, centred (fill true; the caller
/// clips). A degenerate image or box gives the box itself.
QRect FitImageRect(int imageWidth, int imageHeight, const QRect& box, bool fill);
