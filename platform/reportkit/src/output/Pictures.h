#pragma once
// Pictures of a prepared report in the encodings the outputs need.

#include "reportkit/Prepared.h"

#include <QByteArray>
#include <QImage>

namespace reportkit {

QImage decodePicture(const PreparedImage& image);
bool isJpeg(const QByteArray& data);
bool isPng(const QByteArray& data);
/// PNG bytes: the stored bytes when they are PNG already.
QByteArray pictureAsPng(const PreparedImage& image);

} // namespace reportkit
