/*
 * Draws a company mark in memory, a coloured disc with a white figure and a darker bar beside it,
 * and encodes it as PNG. Only the colour and the parity of the variant change the picture.
 */
#include "Logo.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace gendb {

QByteArray companyLogo(unsigned argbColour, int variant) {
    QImage image(160, 120, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The painter must end before the image is saved, hence the inner block.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor colour = QColor::fromRgba(argbColour);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QRectF(10, 10, 100, 100));
        // Mountains for one company, a rising bar chart for the other.
        p.setBrush(Qt::white);
        if (variant % 2) {
            QPainterPath peaks;
            peaks.moveTo(20, 90);
            peaks.lineTo(50, 40);
            peaks.lineTo(65, 62);
            peaks.lineTo(80, 45);
            peaks.lineTo(100, 90);
            peaks.closeSubpath();
            p.drawPath(peaks);
        } else {
            // Each bar starts 12 higher and is 12 taller than the last, so all four stand on y =
            // 92.
            for (int i = 0; i < 4; ++i)
                p.drawRect(QRectF(28 + i * 17, 80 - i * 12, 12, 12 + i * 12));
        }
        p.setBrush(colour.darker(140));
        p.drawRect(QRectF(118, 20, 32, 80));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace gendb
