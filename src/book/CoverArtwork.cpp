#include "book/CoverArtwork.h"

#include "language/AppLanguage.h"
#include "platform/AppError.h"
#include "platform/FileSystem.h"
#include "platform/ImageFiles.h"
#include "platform/PngChunks.h"
#include "platform/PngStreamReader.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

/// Qt refuses to allocate images above its own limit (128 MB by default). Our limit is the pixel
/// count, so allow the largest buffer a 60-megapixel image can need (8 bytes a pixel for 16-bit
/// PNGs) and let CheckImageDimensions be the one that refuses.
constexpr int kReaderAllocationLimitMB = 512;

/// Keeps a filled rectangle's arithmetic inside int however thin the image is.
constexpr double kMaxFitSide = 1 << 28;

/// The decoders only say "Unknown error" about most broken files, so the message is ours.
[[noreturn]] void RaiseImageError() {
    throw EAppError(Tr("Файл обложки повреждён или не является изображением.",
                       "The cover picture is damaged or not an image."));
}

void RaiseIfEmpty(const QByteArray& bytes) {
    if (bytes.isEmpty())
        throw EAppError(Tr("Файл пуст.", "The file is empty."));
}

/// A stored or taken PNG as our own reader decodes it, with the length of the file up to its end
/// chunk.
struct TCoverPng {
    TPngReadResult Read;
    qsizetype Length = 0;
};

/// Decodes a stored or taken PNG reduced on the way to what print can use (see
/// kCoverPrintPixels), so that neither the time nor the memory grows with pixels nobody sees.
TCoverPng ReadCoverPng(QByteArrayView bytes, const QSize& atLeast) {
    // A chunk that claims more than the file holds would be allocated before it is read.
    const qsizetype length = SoundPngLength(bytes);
    if (length < 0)
        RaiseImageError();
    TPngReadResult read = ReadPngReduced(bytes, atLeast, &CheckImageDimensions);
    if (read.Image.isNull())
        RaiseImageError();
    return {std::move(read), length};
}

/// Reads a picture of any other format from memory, the format from the content. The size in
/// the header is checked before any pixel is decoded, so a forged header cannot make us allocate
/// a huge image, and a picture larger than print can use is decoded reduced (a JPEG decoder then
/// skips most of the work).
QImage ReadOtherPicture(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const TQuietImageCodecs quiet;
    reader.setAllocationLimit(kReaderAllocationLimitMB);
    if (!reader.canRead())
        RaiseImageError();
    const QSize headerSize = reader.size();
    if (headerSize.isValid()) {
        CheckImageDimensions(headerSize.width(), headerSize.height());
        const int factor = PngReductionFactor(headerSize, kCoverPrintPixels);
        if (factor > 1)
            reader.setScaledSize(PngReducedSize(headerSize, factor));
    }
    QImage image = reader.read();
    if (image.isNull())
        RaiseImageError();
    CheckImageDimensions(image.width(), image.height());
    return image;
}

/// The image as 24-bit RGB, transparent parts flattened onto white.
QImage FlattenOntoWhite(const QImage& image) {
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB888);
    QImage flat(image.size(), QImage::Format_RGB888);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    return flat;
}

int RoundedSide(double value) {
    return int(std::clamp(std::nearbyint(value), 1.0, kMaxFitSide)); // halves to even
}

} // namespace

void CheckImageDimensions(int width, int height) {
    if (width <= 0 || height <= 0 || qint64(width) * qint64(height) > kMaxCoverPixels)
        throw EAppError(Tr("Недопустимый размер изображения (максимум 60 мегапикселей).",
                           "Invalid image dimensions (maximum 60 megapixels)."));
}

QString EncodeCoverImageFile(const QString& fileName, QImage* stored) {
    // Refuse a huge file by its size before reading any of it.
    const QFileInfo info(fileName);
    if (info.isFile() && info.size() > kMaxCoverFileBytes)
        throw EAppError(Tr("Файл изображения слишком большой (максимум 64 МБ).",
                           "The image file is too large (maximum 64 MB)."));
    const QByteArray fileBytes = ReadWholeFile(fileName, kMaxCoverFileBytes);

    RaiseIfEmpty(fileBytes);
    QImage kept;
    QByteArray png;
    if (LooksLikePng(fileBytes)) {
        // A PNG that print can use whole is kept byte for byte: its pixel format and
        // transparency stay exactly as they are, and nothing is encoded again.
        TCoverPng cover = ReadCoverPng(fileBytes, kCoverPrintPixels);
        kept = std::move(cover.Read.Image);
        png = cover.Read.Factor == 1 ? fileBytes.first(cover.Length) : EncodePngBytes(kept);
    } else {
        kept = FlattenOntoWhite(ReadOtherPicture(fileBytes));
        png = EncodePngBytes(kept);
    }
    if (png.size() > kMaxCoverFileBytes)
        throw EAppError(Tr("Изображение слишком большое. Уменьшите его разрешение.",
                           "The image is too large. Reduce its resolution."));
    QString text = EncodeBase64Lines(png);
    if (stored)
        *stored = kept;
    return text;
}

QString EncodeBase64Lines(const QByteArray& bytes) {
    constexpr qsizetype kLine = 76;
    const QByteArray text = bytes.toBase64();
    QString lines;
    lines.reserve(text.size() + text.size() / kLine * 2);
    for (qsizetype at = 0; at < text.size(); at += kLine) {
        const qsizetype length = std::min(kLine, text.size() - at);
        lines += QLatin1StringView(text.constData() + at, length);
        // A last line that is full only thanks to "=" padding ends without a break: the break
        // follows each complete run of 57 input bytes.
        const bool last = at + length == text.size();
        if (length == kLine && (!last || bytes.size() % 57 == 0))
            lines += QLatin1StringView("\r\n");
    }
    return lines;
}

QImage DecodeCoverImage(const QString& imageData, const QSize& atLeast) {
    if (imageData.isEmpty())
        return QImage();
    if (imageData.size() > kMaxCoverTextChars)
        throw EAppError(
            Tr("Изображение обложки слишком большое.", "The cover image is too large."));
    // The default decoding skips every character outside the alphabet (line breaks included);
    // toLatin1 turns anything beyond Latin-1 into "?", which is skipped as well.
    const QByteArray png = QByteArray::fromBase64(imageData.toLatin1());
    RaiseIfEmpty(png);
    return ReadCoverPng(png, atLeast).Read.Image;
}

QRect FitImageRect(int imageWidth, int imageHeight, const QRect& box, bool fill) {
    if (imageWidth <= 0 || imageHeight <= 0 || box.width() <= 0 || box.height() <= 0)
        return box;
    const double scaleX = double(box.width()) / imageWidth;
    const double scaleY = double(box.height()) / imageHeight;
    const double scale = fill ? std::max(scaleX, scaleY) : std::min(scaleX, scaleY);
    const int width = RoundedSide(imageWidth * scale);
    const int height = RoundedSide(imageHeight * scale);
    // Integer division truncates toward zero, so an overflowing side is halved toward zero.
    const qint64 left = box.left() + (qint64(box.width()) - width) / 2;
    const qint64 top = box.top() + (qint64(box.height()) - height) / 2;
    return QRect(int(left), int(top), width, height);
}
