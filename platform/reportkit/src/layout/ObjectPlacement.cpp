#include "ObjectPlacement.h"

#include <algorithm>

namespace reportkit::layout {

QRectF pictureRect(const QRectF& box, double widthPx, double heightPx, bool fit, bool center) {
    double scale = std::min(box.width() / widthPx, box.height() / heightPx);
    if (!fit)
        scale = std::min(scale, 25.4 / 96.0);
    QRectF r(box.left(), box.top(), widthPx * scale, heightPx * scale);
    if (center)
        r.moveCenter(box.center());
    return r;
}

QPointF lineEnd(QPointF from, double width, double designHeight, double height) {
    return from + QPointF(width, designHeight == 0 ? 0.0 : height);
}

} // namespace reportkit::layout
