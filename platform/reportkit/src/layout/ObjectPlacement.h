#pragma once
// Where the content of a laid-out object goes in its box: numbers in,
// numbers out. The engine writes its primitives at these places (the two
// it asks for every text are inline).

#include "reportkit/Style.h"

#include <QPointF>
#include <QRectF>

namespace reportkit::layout {

/// The top-left corner of a text block `blockHeight` millimetres high in a
/// cell's `box`: inside the padding, at the top, in the middle or at the
/// bottom of the room left (above it, when the block is taller than the
/// room and not at the top).
inline QPointF textBlockOrigin(const QRectF& box, double paddingX, double paddingY, VAlign align,
                               double blockHeight) {
    const double room = box.height() - 2 * paddingY;
    double offset = 0;
    if (align == VAlign::Center)
        offset = (room - blockHeight) / 2;
    else if (align == VAlign::Bottom)
        offset = room - blockHeight;
    return QPointF(box.left() + paddingX, box.top() + paddingY + offset);
}

/// Where a line `width` millimetres wide begins in a `room` as wide: at 0
/// (left, justified), at the right edge or in the middle; before 0 when the
/// line is wider than the room.
inline double lineStart(HAlign align, double width, double room) {
    return align == HAlign::Right    ? room - width
           : align == HAlign::Center ? (room - width) / 2
                                     : 0.0;
}

/// The rectangle a picture of `widthPx` by `heightPx` pixels takes in `box`:
/// scaled to the box keeping its proportions when `fit`, else at its natural
/// size at 96 dpi or smaller, as far as the box needs; at the box's top-left
/// corner or in its centre.
QRectF pictureRect(const QRectF& box, double widthPx, double heightPx, bool fit, bool center);

/// The end of a line object drawn from `from`, `width` wide: a line designed
/// horizontal (height 0) stays so, any other reaches down the height it has
/// after growing.
QPointF lineEnd(QPointF from, double width, double designHeight, double height);

} // namespace reportkit::layout
