#include "platform/ImageFiles.h"

#include "app/AppLanguage.h"
#include "platform/AppError.h"

#include <QBuffer>
#include <QImageWriter>

QByteArray EncodePngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        throw EAppError(
            Tr("Не удалось записать изображение PNG: %1", "Cannot write the PNG image: %1")
                .arg(writer.errorString()));
    return bytes;
}
