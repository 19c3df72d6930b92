#include "PageEmitter.h"

#include "../layout/ObjectPlacement.h"

namespace reportkit {

namespace {

std::uint8_t itemFlags(const ReportObject& o) {
    return o.printable ? 0 : ItemNotPrintable;
}

QPointF baselineOf(const layout::Block& block, const layout::Piece& p, QPointF origin) {
    return origin + QPointF(p.x, block.lines[std::size_t(p.line)].baseline);
}

} // namespace

PageEmitter::PageEmitter(PreparedReport& out)
    : out_(out) {}

void PageEmitter::place(const BandLayout& layout, PreparedPage& page, double left, double top) {
    for (const ObjectLayout& o : layout.objects) {
        const ReportObject& obj = *o.object;
        const QRectF box(left + obj.left, top + o.top, obj.width, o.height);
        const std::uint8_t flags = itemFlags(obj);
        switch (obj.kind()) {
        case ReportObject::Kind::Text:
        case ReportObject::Kind::RichText:
            emitText(o, box, page, flags);
            break;
        case ReportObject::Kind::Picture: {
            if (!o.hasImage)
                break;
            const PreparedImage& img = out_.images()[o.image];
            const auto& p = static_cast<const PictureObject&>(obj);
            page.addImage(layout::pictureRect(box, img.width, img.height, p.fit, p.center), o.image,
                          flags);
            break;
        }
        case ReportObject::Kind::Line: {
            const QPointF from = box.topLeft();
            page.addLine(from, layout::lineEnd(from, obj.width, obj.height, o.height), o.shapeStyle,
                         flags);
            break;
        }
        case ReportObject::Kind::Rectangle:
            page.addRect(box, o.shapeStyle, flags);
            break;
        }
    }
}

void PageEmitter::emitText(const ObjectLayout& o, const QRectF& box, PreparedPage& page,
                           std::uint8_t flags) {
    if (!o.hasText) {
        if (o.hasBox)
            page.addRect(box, o.boxStyle, flags);
        return;
    }
    const layout::Block& block = o.block;
    const QPointF origin =
        layout::textBlockOrigin(box, o.paddingX, o.paddingY, o.vAlign, block.height);
    if (block.pieces.size() == 1) {
        const layout::Piece& p = block.pieces.front();
        page.addText(box, p.style, baselineOf(block, p, origin), p.text, flags, o.value);
    } else if (!block.pieces.empty()) {
        std::vector<PreparedPage::RunInput> runs;
        runs.reserve(block.pieces.size());
        for (const layout::Piece& p : block.pieces)
            runs.push_back({baselineOf(block, p, origin), p.text, p.style});
        page.addRuns(box, o.boxStyle, runs, flags);
    } else if (o.hasBox) {
        page.addRect(box, o.boxStyle, flags);
    }
    for (const layout::Piece& p : block.pieces) {
        if (!p.underline || p.width <= 0)
            continue;
        const QPointF at = baselineOf(block, p, origin);
        const double y = at.y() + p.face->toMm(p.face->underlinePosition(), p.size);
        ItemStyle s;
        s.frameColor = out_.styles()[p.style].color;
        s.frameWidth = float(p.face->toMm(p.face->underlineThickness(), p.size));
        page.addLine(QPointF(at.x(), y), QPointF(at.x() + p.width, y), out_.styleIndex(s), flags);
    }
}

} // namespace reportkit
