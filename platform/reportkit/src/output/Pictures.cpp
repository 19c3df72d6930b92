/*
 * Recognises picture bytes by their leading signature and hands the format found to Qt for
 * measuring, decoding or converting to PNG.
 */
#include "Pictures.h"

#include <QBuffer>
#include <QImageReader>

namespace reportkit {

QByteArray pictureFormat(const QByteArray& data) {
    if (isPng(data))
        return QByteArrayLiteral("png");
    if (isJpeg(data))
        return QByteArrayLiteral("jpeg");
    if (data.startsWith("BM"))
        return QByteArrayLiteral("bmp");
    if (data.startsWith("GIF8"))
        return QByteArrayLiteral("gif");
    return QByteArray();
}

QSize pictureSize(const QByteArray& data) {
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, pictureFormat(bytes));
    QSize size = reader.size();
    // Some formats give no size up front, so the picture is decoded after all; if that fails too,
    // the null image yields an empty 0 x 0 size.
    if (!size.isValid())
        size = reader.read().size();
    return size;
}

QImage decodePicture(const PreparedImage& image) {
    QImage img;
    img.loadFromData(image.data, pictureFormat(image.data).constData());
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
