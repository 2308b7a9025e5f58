// libFuzzer target for the cover picture intake: any file must either become the stored PNG text
// or be refused with the program's own error, before a huge picture is decoded in full. What the
// intake accepts must decode again to a picture of the same size, or of the size it was reduced to.
#include "FuzzSupport.h"
#include "book/CoverArtwork.h"
#include "platform/AppError.h"
#include "platform/PngStreamReader.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    StartOffscreenApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    // The stored text of a project is read as PNG whatever it holds; empty text means no picture.
    if (size == 0)
        return 0;
    try {
        const QImage stored = DecodeCoverImage(QString::fromLatin1(bytes.toBase64()));
        if (stored.isNull() || qint64(stored.width()) * stored.height() > kMaxCoverPixels)
            std::abort();
    } catch (const EAppError&) {
    }
    QString text;
    try {
        text = EncodeCoverImageFile(path);
    } catch (const EAppError&) {
        return 0;
    }
    const QImage original = [&] {
        QImage image;
        image.loadFromData(bytes);
        return image;
    }();
    QImage decoded;
    try {
        decoded = DecodeCoverImage(text);
    } catch (const EAppError&) {
        std::abort(); // what the intake stored must always load again
    }
    // A picture larger than print uses is stored reduced by a whole factor, rounded up.
    const int factor = PngReductionFactor(original.size(), kCoverPrintPixels);
    const QSize expected = PngReducedSize(original.size(), factor);
    if (decoded.isNull() || (!original.isNull() && decoded.size() != expected))
        std::abort();
    return 0;
}
