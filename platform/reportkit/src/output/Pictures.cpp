#include "Pictures.h"

#include <QBuffer>

namespace reportkit {

QImage decodePicture(const PreparedImage& image) {
    QImage img;
    img.loadFromData(image.data);
    return img;
}

bool isJpeg(const QByteArray& data) {
    return data.startsWith("\xFF\xD8\xFF");
}

bool isPng(const QByteArray& data) {
    return data.startsWith("\x89PNG\r\n\x1A\n");
}

QByteArray pictureAsPng(const PreparedImage& image) {
    if (isPng(image.data))
        return image.data;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    decodePicture(image).save(&buffer, "PNG");
    return png;
}

} // namespace reportkit
