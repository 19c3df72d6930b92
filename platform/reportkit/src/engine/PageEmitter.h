#pragma once
// Writes laid-out bands onto prepared pages as primitives: texts and their
// runs, underlines, boxes, pictures, lines and rectangles.

#include "BandLayout.h"
#include "reportkit/Prepared.h"

namespace reportkit {

class PageEmitter {
public:
    /// Underline styles are added to `out`; pictures are read from it.
    explicit PageEmitter(PreparedReport& out);

    /// Writes the band with its top-left corner at (`left`, `top`), page
    /// millimetres.
    void place(const BandLayout& layout, PreparedPage& page, double left, double top);

private:
    void emitText(const ObjectLayout& o, const QRectF& box, PreparedPage& page, std::uint8_t flags);

    PreparedReport& out_;
};

} // namespace reportkit
