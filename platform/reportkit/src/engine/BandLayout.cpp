/*
 * One band is turned into measured content and final positions for its visible objects. Each
 * object is evaluated and laid out first, then the band fit receives all their boxes together and
 * returns the tops, heights and band height. Styles, fonts, number formats and images are
 * registered in the prepared report along the way, and the layouts hold their indexes. Font faces
 * and number formats are cached in the layouter, so it belongs to a single prepared report.
 */
#include "BandLayout.h"

#include "../layout/BandFit.h"
#include "../layout/ObjectPlacement.h"
#include "../output/Pictures.h"
#include "Display.h"

#include <algorithm>

namespace reportkit {

using rtl::Variant;

namespace {

// Slack in millimetres for rounding: text measured at 38.0000005 still fits an inner width of 38.
constexpr double eps = 1e-6;

bool hasLineBreakOrTab(const QString& text) {
    for (const QChar c : text)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            return true;
    return false;
}

// The design box of an object and how it may grow and move.
layout::FitInput fitInputOf(const ReportObject& o) {
    layout::FitInput fi;
    fi.left = o.left;
    fi.top = o.top;
    fi.width = o.width;
    fi.height = o.height;
    // The design height is the starting need; growWithText() replaces it for text and rich-text
    // cells, while pictures and shapes keep it.
    fi.needed = o.height;
    fi.stretchToBand = o.stretchToBand;
    fi.shift = o.shiftMode;
    fi.row = o.row;
    fi.encloses = o.encloses;
    return fi;
}

// A cell that can grow needs the height of its text and padding.
void growWithText(layout::FitInput& fi, bool canGrow, const ObjectLayout& cell) {
    fi.canGrow = canGrow;
    // Padding counts above and below: a 12 mm block with 1 mm padding needs 14 mm.
    fi.needed = cell.block.height + 2 * cell.paddingY;
}

} // namespace

BandLayouter::BandLayouter(Evaluator& evaluator, PreparedReport& out)
    : evaluator_(evaluator)
    , out_(out) {}

BandLayout BandLayouter::layout(const Band& band) {
    BandLayout bl;
    bl.band = &band;
    std::vector<layout::FitInput> fits;
    for (const auto& o : band.objects()) {
        if (!o->visible)
            continue;
        // Tells the evaluator which object is current before its texts are evaluated; it is
        // cleared after the loop so nothing later is evaluated under the last object.
        evaluator_.enter(o.get());
        ObjectLayout ol;
        ol.object = o.get();
        layout::FitInput fi = fitInputOf(*o);
        switch (o->kind()) {
        case ReportObject::Kind::Text: {
            const auto& t = static_cast<const TextObject&>(*o);
            layoutText(t, ol);
            growWithText(fi, t.canGrow, ol);
            break;
        }
        case ReportObject::Kind::RichText: {
            const auto& t = static_cast<const RichTextObject&>(*o);
            layoutRichText(t, ol);
            growWithText(fi, t.canGrow, ol);
            break;
        }
        case ReportObject::Kind::Picture:
            layoutPicture(static_cast<const PictureObject&>(*o), ol);
            break;
        case ReportObject::Kind::Line:
        case ReportObject::Kind::Rectangle:
            ol.shapeStyle = shapeStyle(*o);
            break;
        }
        // Both lists grow together and hidden objects enter neither, so index i means the same
        // object when the fit results are copied back.
        bl.objects.push_back(std::move(ol));
        fits.push_back(fi);
    }
    evaluator_.enter(nullptr);
    // Runs only once every need is known, since growing, shifting and stretching to the band
    // depend on the other objects.
    const layout::FitResult fit = layout::fitBand(fits, band.height, band.canGrow);
    for (std::size_t i = 0; i < bl.objects.size(); ++i) {
        bl.objects[i].top = fit.objects[i].top;
        bl.objects[i].height = fit.objects[i].height;
    }
    bl.height = fit.height;
    return bl;
}

// Styles -------------------------------------------------------------------

const FontFace& BandLayouter::face(std::uint16_t font) {
    // Faces are looked up by the report's font index and kept as pointers, so each index resolves
    // its font once. The list grows on demand, with null marking a face not yet resolved.
    if (faces_.size() <= font)
        faces_.resize(std::size_t(font) + 1, nullptr);
    if (!faces_[font])
        faces_[font] = &fontFace(out_.fonts()[font]);
    return *faces_[font];
}

std::uint16_t BandLayouter::numberFormat(const TextObject& t, const Variant& value) {
    const DisplayFormat& format = t.displayFormat;
    // Without a display format the value's type chooses the format.
    if (format.kind == DisplayFormat::Kind::None)
        return out_.numberFormatIndex(spreadsheetFormat(format, value));
    // Every value of a cell gets its display format's: made once per cell, and
    // again when a before-print handler changes the display format.
    auto [at, added] = numberFormats_.try_emplace(&t);
    NumberFormat& known = at->second;
    // The cache is keyed by the cell's address, and kind and pattern decide whether the stored
    // index still holds.
    if (added || known.made.kind != format.kind || known.made.pattern != format.pattern) {
        known.made = format;
        known.index = out_.numberFormatIndex(spreadsheetFormat(format, value));
    }
    return known.index;
}

// Registers a style and returns its index. Bold and italic are passed apart from the font because
// tags and rich runs change them within a cell. Underline is not part of the style; it travels
// with the spans and pieces. Without a cell, fill, frame and alignment keep their defaults.
std::uint16_t BandLayouter::textStyle(const Font& font, bool bold, bool italic,
                                      const TextObject* cell, std::uint16_t numberFormat) {
    ItemStyle s;
    s.font = out_.fontIndex({font.family, bold, italic});
    s.size = float(font.size);
    s.color = font.color;
    if (cell) {
        s.fill = cell->fill;
        s.frameLines = cell->frame.lines;
        // A cell without frame lines gets width 0, whatever its design width says.
        s.frameWidth = cell->frame.lines ? float(cell->frame.width) : 0.0f;
        s.frameColor = cell->frame.color;
        s.hAlign = cell->hAlign;
        s.vAlign = cell->vAlign;
        s.wordWrap = cell->wordWrap;
    }
    s.numberFormat = numberFormat;
    return out_.styleIndex(s);
}

std::uint16_t BandLayouter::shapeStyle(const ReportObject& o) {
    ItemStyle s;
    if (o.kind() == ReportObject::Kind::Line) {
        const auto& l = static_cast<const LineObject&>(o);
        s.frameColor = l.color;
        s.frameWidth = float(l.penWidth);
    } else {
        const auto& r = static_cast<const RectangleObject&>(o);
        s.frameColor = r.color;
        s.frameWidth = float(r.penWidth);
        // A pen width of 0 leaves a rectangle with its fill and no outline.
        s.frameLines = r.penWidth > 0 ? FrameAll : FrameNone;
        s.fill = r.fill;
    }
    return out_.styleIndex(s);
}

// Content ------------------------------------------------------------------

void BandLayouter::layoutText(const TextObject& t, ObjectLayout& out) {
    const CompiledText& c = evaluator_.cellText(t);
    QString text;
    std::uint16_t numberFormat = 0;
    // Only a cell that is a single expression can keep a numeric value beside its text; a mix such
    // as a label and a number is joined into plain text and keeps number format 0.
    if (c.isOneExpression()) {
        const Variant v = evaluator_.value(c.segments.front());
        text = displayText(v, t.displayFormat);
        if (isSpreadsheetNumber(v) && !t.htmlTags) {
            out.value = v.toDouble();
            // The local variable hides the method of the same name, hence the explicit this.
            numberFormat = this->numberFormat(t, v);
        }
    } else {
        for (const CompiledText::Segment& s : c.segments)
            text += s.node ? displayText(evaluator_.value(s), t.displayFormat) : s.literal;
    }
    out.paddingX = t.paddingX;
    out.paddingY = t.paddingY;
    out.vAlign = t.vAlign;
    out.hasBox = qAlpha(t.fill) != 0 || t.frame.lines != FrameNone;
    out.hasText = !text.isEmpty();
    const double inner = t.width - 2 * t.paddingX;
    // First pass at the design size. It also sets the box style of an empty cell, whose fill and
    // frame may still have to print.
    layoutCellText(t, text, t.font.size, numberFormat, out);
    if (!out.hasText || !t.shrinkToFit)
        return;
    // Shrinking needs the natural width, which the first pass gives because shrink-to-fit cells
    // are laid out without wrapping. The second pass runs only when the fitting size is smaller.
    double widest = 0;
    for (const layout::Line& line : out.block.lines)
        widest = std::max(widest, line.width);
    const double size = layout::fittingSize(t.font.size, widest, inner);
    if (size < t.font.size) {
        // The one-line path appends to the block, so the first pass must be dropped or the text
        // would appear twice.
        out.block = layout::Block();
        layoutCellText(t, text, size, numberFormat, out);
    }
}

void BandLayouter::layoutCellText(const TextObject& t, const QString& text, double size,
                                  std::uint16_t numberFormat, ObjectLayout& out) {
    Font font = t.font;
    font.size = size;
    out.boxStyle = textStyle(font, font.bold, font.italic, &t, numberFormat);
    if (!out.hasText)
        return;
    const double inner = t.width - 2 * t.paddingX;
    const bool wrap = t.wordWrap && !t.shrinkToFit;
    // The font is read back from the registered style, so the text is measured with the same face
    // the style refers to.
    const std::uint16_t fontIndex = out_.styles()[out.boxStyle].font;
    const FontFace& f = face(fontIndex);
    if (!t.htmlTags && !hasLineBreakOrTab(text)) {
        // One line in one style: most cells, measured once.
        const double w = f.width(text, size);
        if (!wrap || w <= inner + eps) {
            layout::Line line;
            line.baseline = f.toMm(f.ascent(), size);
            line.height = f.lineHeight(size);
            // Blanks at the end (of a padded field) print nothing.
            qsizetype visible = text.size();
            while (visible > 0 && text[visible - 1] == u' ')
                --visible;
            // The line's width leaves out trailing blanks, so they don't make a cell shrink. The
            // piece keeps them in its text and is aligned by the full width w.
            line.width =
                visible == text.size() ? w : f.width(QStringView(text).left(visible), size);
            out.block.lines.push_back(line);
            out.block.height = line.height;
            layout::Piece p;
            p.x = layout::lineStart(t.hAlign, w, inner);
            p.text = text;
            p.width = w;
            p.face = &f;
            p.size = size;
            p.style = out.boxStyle;
            p.underline = font.underline;
            out.block.pieces.push_back(std::move(p));
            return;
        }
    }
    std::vector<layout::Paragraph> paragraphs;
    for (const QString& line : layout::splitLines(text)) {
        layout::Paragraph p;
        p.align = t.hAlign;
        if (t.htmlTags) {
            for (const auto& tagged :
                 layout::parseTags(line, font.bold, font.italic, font.underline)) {
                // Each tagged span gets its own style, as bold or italic selects another font;
                // size and colour stay the cell's.
                layout::Span s;
                s.text = tagged.text;
                s.style = textStyle(font, tagged.bold, tagged.italic, &t, numberFormat);
                s.face = &face(out_.styles()[s.style].font);
                s.size = size;
                s.underline = tagged.underline;
                p.spans.push_back(std::move(s));
            }
        } else {
            p.spans.push_back({line, &f, size, out.boxStyle, font.underline});
        }
        paragraphs.push_back(std::move(p));
    }
    out.block = layout::layoutText(paragraphs, inner, wrap);
}

// Lays out the cell's document with wrapping always on and the document's own tab distance. An
// empty run family or a size of 0 falls back to the cell's font, but the colour is always the
// run's.
void BandLayouter::layoutRichText(const RichTextObject& t, ObjectLayout& out) {
    out.paddingX = t.paddingX;
    out.paddingY = t.paddingY;
    out.boxStyle = textStyle(t.font, t.font.bold, t.font.italic, nullptr, 0);
    const RichDocument& doc = t.document();
    std::vector<layout::Paragraph> paragraphs;
    for (const RichParagraph& rp : doc.paragraphs) {
        layout::Paragraph p;
        p.align = rp.align;
        auto addSpan = [&](const QString& text, const QString& family, double size, bool bold,
                           bool italic, bool underline, QRgb color) {
            Font font = t.font;
            font.family = family.isEmpty() ? t.font.family : family;
            font.size = size > 0 ? size : t.font.size;
            font.color = color;
            layout::Span s;
            s.text = text;
            s.style = textStyle(font, bold, italic, nullptr, 0);
            s.face = &face(out_.styles()[s.style].font);
            s.size = font.size;
            s.underline = underline;
            p.spans.push_back(std::move(s));
        };
        for (const RichRun& r : rp.runs)
            addSpan(r.text, r.family, r.size, r.bold, r.italic, r.underline, r.color);
        // A paragraph without runs gets one empty span in the cell's font, so a blank line still
        // has a face and size to be laid out with.
        if (p.spans.empty())
            addSpan(QString(), QString(), 0, t.font.bold, t.font.italic, false, t.font.color);
        paragraphs.push_back(std::move(p));
    }
    out.hasText = !paragraphs.empty();
    if (out.hasText)
        out.block = layout::layoutText(paragraphs, t.width - 2 * t.paddingX, true, doc.tabWidth);
}

void BandLayouter::layoutPicture(const PictureObject& p, ObjectLayout& out) {
    QByteArray bytes = p.picture;
    if (!p.dataField.isEmpty()) {
        const CompiledText& c = evaluator_.pictureField(p);
        if (!c.segments.empty() && c.segments.front().node) {
            const Variant v = evaluator_.value(c.segments.front());
            // A bound field replaces the design picture even when its value is empty or null, so
            // such a row prints no picture.
            bytes = v.isEmptyOrNull() ? QByteArray() : v.toBytes();
        }
    }
    if (bytes.isEmpty())
        return;
    const QSize size = pictureSize(bytes);
    // Bytes that give no picture size are dropped before they are registered, leaving the object
    // without an image.
    if (size.isEmpty())
        return;
    out.image = out_.imageIndex(bytes, size.width(), size.height());
    out.hasImage = true;
}

} // namespace reportkit
