#pragma once
// Pictures of a prepared report in the encodings the outputs need.

#include "reportkit/Prepared.h"

#include <QByteArray>
#include <QImage>

namespace reportkit {

/// The format of picture bytes by their signature ("png", "jpeg", "bmp",
/// "gif"), empty when unknown. Naming it spares Qt from trying every image
/// plugin it has on bytes it could tell at a glance.
QByteArray pictureFormat(const QByteArray& data);
/// The size in pixels without decoding the whole picture; empty when the
/// bytes are no picture Qt reads.
QSize pictureSize(const QByteArray& data);
QImage decodePicture(const PreparedImage& image);
bool isJpeg(const QByteArray& data);
bool isPng(const QByteArray& data);
/// PNG bytes: the stored bytes when they are PNG already.
QByteArray pictureAsPng(const PreparedImage& image);

} // namespace reportkit
