/*
 * Turns the bands of a report into positioned items on prepared pages. Texts, picture fields and
 * group conditions are parsed into segments once, cached by the address of their owner, and their
 * aggregate functions are registered in a list that data rows then feed. Laying out a band
 * evaluates its segments against the report's current state, measures the results and fits the
 * band around them; placing it later only adds the offsets and writes items. Compiling must
 * therefore come before the first accumulation, accumulation before the layout that prints the
 * totals, and layout before placing. Fonts, styles, number formats and images are referred to by
 * their index in the prepared report.
 */
#include "BandRenderer.h"

#include "../layout/BandFit.h"
#include "../output/Pictures.h"
#include "CellText.h"
#include "Display.h"
#include "rtl/Exceptions.h"

#include <algorithm>
#include <cmath>

namespace reportkit {

using rtl::Variant;

namespace {

// Slack for comparing widths, so that a text measured as wide as its cell is not wrapped because
// of floating point rounding.
constexpr double eps = 1e-6;

// Tells whether a text needs the paragraph layout: breaks and tabs cannot be placed by measuring
// the whole string as one piece.
bool hasLineBreakOrTab(const QString& text) {
    for (const QChar c : text)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            return true;
    return false;
}

bool sameName(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

std::uint8_t itemFlags(const ReportObject& o) {
    return o.printable ? 0 : ItemNotPrintable;
}

} // namespace

BandRenderer::BandRenderer(Report& report, PreparedReport& out)
    : report_(report)
    , out_(out) {}

BandRenderer::~BandRenderer() = default;

// Compiling ---------------------------------------------------------------

void BandRenderer::compileAll(const std::vector<Band*>& groups) {
    // The parent links must be complete before anything is compiled, because binding an aggregate
    // in a child band climbs them to find the scope.
    for (const auto& b : report_.bands())
        if (b->child)
            parents_.emplace(b->child, b.get());
    // Everything is compiled before printing because binding is what registers aggregates, and
    // accumulate() feeds only registered ones. An aggregate first compiled halfway through the
    // data would miss the rows already passed. Design errors in these expressions also surface
    // here.
    for (const auto& b : report_.bands()) {
        for (const auto& o : b->objects()) {
            current_ = o.get();
            if (o->kind() == ReportObject::Kind::Text) {
                const auto& t = static_cast<const TextObject&>(*o);
                compiled(&t, t.text, t.allowExpressions, b.get());
            } else if (o->kind() == ReportObject::Kind::Picture) {
                const auto& p = static_cast<const PictureObject&>(*o);
                if (!p.dataField.isEmpty())
                    compiled(&p, QLatin1Char('[') + p.dataField + QLatin1Char(']'), true, b.get());
            }
        }
        current_ = nullptr;
        if (!b->outlineText.isEmpty())
            compiled(&b->outlineText, b->outlineText, true, b.get());
    }
    // The condition is wrapped in brackets exactly as evaluateCondition() does it, so that the
    // later lookup finds this entry. Groups with a groupKey or a blank condition have nothing to
    // compile.
    for (Band* g : groups)
        if (!g->groupKey && !g->condition.trimmed().isEmpty())
            compiled(&g->condition, QLatin1Char('[') + g->condition + QLatin1Char(']'), true, g);
}

// Returns the parsed form of a text, cached under the owner's address. The text is compared as
// well, so a handler that changes a cell's text gets it parsed again. The reference is to the
// cache entry, which a later call for the same owner with another text overwrites.
const BandRenderer::Compiled& BandRenderer::compiled(const void* owner, const QString& text,
                                                     bool expressions, const Band* band) {
    auto it = compiled_.find(owner);
    if (it != compiled_.end() && it->second.text == text)
        return it->second;
    Compiled c;
    c.text = text;
    if (expressions) {
        // A text such as "Total: [x]" becomes two segments, a literal and an expression; "[x]"
        // alone becomes one. A segment with a node is evaluated, one without is copied as it
        // stands.
        for (TextPart& part : splitExpressions(text)) {
            Segment s;
            if (part.expression) {
                s.node = expr::parse(part.text);
                bind(*s.node, band);
                s.source = part.text;
            } else {
                s.literal = part.text;
            }
            c.segments.push_back(std::move(s));
        }
    } else if (!text.isEmpty()) {
        Segment s;
        s.literal = text;
        c.segments.push_back(std::move(s));
    }
    // Stored only once complete: if parsing or binding throws, no half-built entry stays behind.
    return compiled_[owner] = std::move(c);
}

// Climbs from a child band to the band at the head of its chain, so that a child of a group footer
// is treated like the footer itself.
const Band* BandRenderer::rootOf(const Band* band) const {
    // The bound ends the climb if the child links form a cycle.
    int guard = 0;
    for (auto it = parents_.find(band); it != parents_.end() && guard < 1000;
         it = parents_.find(band), ++guard)
        band = it->second;
    return band;
}

// Resolves fields to their data source and registers aggregates, depth first. Afterwards the
// evaluation needs no lookup by alias, and an unknown source or field is reported at compile time
// with the alias used in the design.
void BandRenderer::bind(expr::Node& node, const Band* band) {
    for (auto& arg : node.args)
        bind(*arg, band);
    if (node.type == expr::Node::Type::Field) {
        node.source = report_.dataSource(node.alias);
        if (!node.source)
            throw rtl::Exception(QStringLiteral("No existe el origen de datos '%1' (en '%2')")
                                     .arg(node.alias, current_ ? current_->name() : QString()));
        if (!node.source->fieldExists(node.name))
            throw rtl::Exception(QStringLiteral("El origen de datos '%1' no tiene el campo '%2'")
                                     .arg(node.alias, node.name));
        return;
    }
    if (node.type != expr::Node::Type::Call || !expr::isAggregate(node.name))
        return;
    // SUM(<value>, DataBand), COUNT(DataBand), COUNT(<value>, DataBand): the
    // data band may be left out when the report has only one.
    Aggregate a;
    a.function = node.name;
    std::vector<const expr::Node*> args;
    for (const auto& arg : node.args)
        args.push_back(arg.get());
    // Only a bare name that matches a master data band counts as the band argument; any other last
    // argument stays a value.
    auto namesBand = [&](const expr::Node* n) -> const Band* {
        if (n->type != expr::Node::Type::Name)
            return nullptr;
        const Band* b = report_.findBand(n->name);
        return b && b->kind() == BandKind::MasterData ? b : nullptr;
    };
    if (!args.empty()) {
        if (const Band* b = namesBand(args.back())) {
            a.data = b;
            args.pop_back();
        }
    }
    if (!a.data) {
        for (const auto& b : report_.bands())
            if (b->kind() == BandKind::MasterData)
                a.data = b.get();
    }
    if (!a.data)
        throw rtl::Exception(
            QStringLiteral("La función %1 necesita una banda de datos").arg(node.name));
    // What is left after taking off the band is the value. COUNT(DataBand) leaves none and counts
    // rows; SUM(<value>, DataBand) leaves one. Two left over, or none for a function other than
    // COUNT, is a design error.
    if (args.size() > 1 || (args.empty() && node.name != QLatin1String("COUNT")))
        throw rtl::Exception(QStringLiteral("La función %1 no admite %2 argumentos")
                                 .arg(node.name)
                                 .arg(node.args.size()));
    a.argument = args.empty() ? nullptr : args.front();
    // The place where the aggregate is printed decides when it starts again: under a group header
    // or footer with that group, under a page header or footer with the page. For a footer the
    // group is identified by the header that points to it, since resetGroupAggregates() compares
    // headers. Other bands keep the scope an Aggregate starts with.
    const Band* root = band ? rootOf(band) : nullptr;
    if (root && root->kind() == BandKind::GroupFooter) {
        for (const auto& b : report_.bands())
            if (b->kind() == BandKind::GroupHeader && b->footer == root) {
                a.scope = Aggregate::Scope::Group;
                a.group = b.get();
            }
    } else if (root && root->kind() == BandKind::GroupHeader) {
        a.scope = Aggregate::Scope::Group;
        a.group = root;
    } else if (root &&
               (root->kind() == BandKind::PageHeader || root->kind() == BandKind::PageFooter)) {
        a.scope = Aggregate::Scope::Page;
    }
    // The node keeps an index rather than a pointer, because the list may reallocate as more
    // aggregates are added.
    node.aggregate = int(aggregates_.size());
    aggregates_.push_back(a);
}

// Names ---------------------------------------------------------------------

Variant BandRenderer::field(const expr::Node& node) {
    return node.source->fieldValue(node.name);
}

// Resolves a bare name, and the order is the precedence. Page, line, date and time come first and
// cannot be overridden; then the handler, then the report's variables. ReportTitle and DetailCount
// come last, so a handler or a variable of the same name replaces them.
Variant BandRenderer::name(const QString& name) {
    const PrepareState& state = report_.state();
    if (sameName(name, "Page#") || sameName(name, "Page"))
        return Variant(state.pageNumber);
    if (sameName(name, "Line#") || sameName(name, "Line"))
        return Variant(state.lineNumber);
    if (sameName(name, "Date"))
        return Variant(state.preparedAt.datePart());
    if (sameName(name, "Time"))
        return Variant(rtl::TDateTime(state.preparedAt.timeOfDay()));
    if (report_.onGetValue) {
        Variant v;
        report_.onGetValue(name, v);
        // A handler declines a name by leaving the variant empty.
        if (!v.isEmpty())
            return v;
    }
    if (const Variant* v = report_.variable(name))
        return *v;
    if (sameName(name, "ReportTitle"))
        return Variant(report_.title);
    if (sameName(name, "DetailCount"))
        return Variant(state.detailCount);
    throw rtl::Exception(QStringLiteral("Nombre desconocido '%1' en '%2'")
                             .arg(name, current_ ? current_->name() : QString()));
}

// Reads the running totals as they stand at this moment, so the result depends on which rows were
// accumulated before the band was laid out. With no values, AVG, MIN and MAX give 0, which also
// avoids dividing by zero.
Variant BandRenderer::aggregate(const expr::Node& node) {
    const Aggregate& a = aggregates_[std::size_t(node.aggregate)];
    if (a.function == QLatin1String("COUNT"))
        return Variant(a.count);
    if (a.function == QLatin1String("AVG"))
        return Variant(a.count ? a.sum / a.count : 0.0);
    if (a.function == QLatin1String("MIN"))
        return Variant(a.count ? a.min : 0.0);
    if (a.function == QLatin1String("MAX"))
        return Variant(a.count ? a.max : 0.0);
    return Variant(a.sum);
}

// Evaluates one expression segment. A lone field or name takes a direct path; anything larger is
// first offered whole to the handler, by its source text, and evaluated here only if the handler
// leaves the value empty.
Variant BandRenderer::evaluateSegment(const Segment& s) {
    const expr::Node& n = *s.node;
    if (n.type == expr::Node::Type::Field)
        return field(n);
    if (n.type == expr::Node::Type::Name)
        return name(n.name);
    if (report_.onGetValue) {
        Variant v;
        report_.onGetValue(s.source, v);
        if (!v.isEmpty())
            return v;
    }
    return expr::evaluate(n, *this);
}

// Gives the group's current condition value, or an empty variant when the condition is blank.
Variant BandRenderer::evaluateCondition(const Band& group) {
    const QString text = QLatin1Char('[') + group.condition + QLatin1Char(']');
    if (group.condition.trimmed().isEmpty())
        return Variant();
    const Compiled& c = compiled(&group.condition, text, true, &group);
    return c.segments.empty() || !c.segments.front().node ? Variant()
                                                          : evaluateSegment(c.segments.front());
}

// Evaluates a text that belongs to no cell, with the default display format. The cache key is the
// address of the argument, so passing the band's own outlineText finds the entry compileAll()
// made, with its aggregates already bound to the band; a copy would be compiled anew without a
// band.
QString BandRenderer::evaluateText(const QString& text) {
    const Compiled& c = compiled(&text, text, true, nullptr);
    QString out;
    for (const Segment& s : c.segments)
        out += s.node ? displayText(evaluateSegment(s), DisplayFormat()) : s.literal;
    return out;
}

// Aggregates ---------------------------------------------------------------

void BandRenderer::accumulate(const Band& dataBand) {
    // To be called once for each row of the data band, while its sources stand on that row. For
    // the values 5, null and 3 an aggregate with an argument ends with count 2, sum 8, min 3 and
    // max 5; COUNT without an argument counts 3.
    for (Aggregate& a : aggregates_) {
        if (a.data != &dataBand)
            continue;
        if (!a.argument) {
            ++a.count;
            continue;
        }
        const Variant v = expr::evaluate(*a.argument, *this);
        if (v.isEmptyOrNull())
            continue;
        const double d = v.toDouble();
        a.sum += d;
        // A count of 0 marks the first value, which must replace the initial 0 instead of being
        // compared with it. That is why the count is raised last.
        a.min = a.count ? std::min(a.min, d) : d;
        a.max = a.count ? std::max(a.max, d) : d;
        ++a.count;
    }
}

// Starts the totals of one group again. Footers that print them must be laid out before this,
// since layout is when the totals are read.
void BandRenderer::resetGroupAggregates(const Band& header) {
    for (Aggregate& a : aggregates_)
        if (a.scope == Aggregate::Scope::Group && a.group == &header)
            a.sum = a.min = a.max = 0, a.count = 0;
}

// Starts the page totals again, so the page's footer must already have been laid out.
void BandRenderer::resetPageAggregates() {
    for (Aggregate& a : aggregates_)
        if (a.scope == Aggregate::Scope::Page)
            a.sum = a.min = a.max = 0, a.count = 0;
}

// Layout -------------------------------------------------------------------

const FontFace& BandRenderer::face(std::uint16_t font) {
    // The list grows to the highest index asked for: font 4 asked first gives five slots, four of
    // them still null and filled on demand. The reference returned is to the face, not the slot,
    // so growing the list does not disturb it.
    if (faces_.size() <= font)
        faces_.resize(std::size_t(font) + 1, nullptr);
    if (!faces_[font])
        faces_[font] = &fontFace(out_.fonts()[font]);
    return *faces_[font];
}

std::uint16_t BandRenderer::numberFormat(const TextObject& t, const Variant& value) {
    const DisplayFormat& format = t.displayFormat;
    // Without a display format the value's type chooses the format.
    if (format.kind == DisplayFormat::Kind::None)
        return out_.numberFormatIndex(spreadsheetFormat(format, value));
    // Every value of a cell gets its display format's: made once per cell, and
    // again when a before-print handler changes the display format.
    auto [at, added] = numberFormats_.try_emplace(&t);
    NumberFormat& known = at->second;
    if (added || known.made.kind != format.kind || known.made.pattern != format.pattern) {
        known.made = format;
        known.index = out_.numberFormatIndex(spreadsheetFormat(format, value));
    }
    return known.index;
}

// Builds the style entry for a font and, for a text cell, its box. Rich text passes no cell and
// gets a style without the cell's fill, frame and alignment.
std::uint16_t BandRenderer::textStyle(const Font& font, bool bold, bool italic,
                                      const TextObject* cell, std::uint16_t numberFormat) {
    ItemStyle s;
    s.font = out_.fontIndex({font.family, bold, italic});
    s.size = float(font.size);
    s.color = font.color;
    if (cell) {
        s.fill = cell->fill;
        s.frameLines = cell->frame.lines;
        // A frame without lines is stored with width 0, so that an unseen width does not make two
        // styles differ.
        s.frameWidth = cell->frame.lines ? float(cell->frame.width) : 0.0f;
        s.frameColor = cell->frame.color;
        s.hAlign = cell->hAlign;
        s.vAlign = cell->vAlign;
        s.wordWrap = cell->wordWrap;
    }
    s.numberFormat = numberFormat;
    return out_.styleIndex(s);
}

// Evaluates a cell's text and lays it out, a second time at a smaller size if it must shrink to
// fit.
void BandRenderer::layoutText(const TextObject& t, ObjectLayout& out) {
    const Compiled& c = compiled(&t, t.text, t.allowExpressions, &t.band());
    QString text;
    std::uint16_t numberFormat = 0;
    // Only a cell that is a single expression can carry a number along with its text: "[x]" does,
    // "Total: [x]" prints the same digits as text only.
    if (c.segments.size() == 1 && c.segments.front().node) {
        const Variant v = evaluateSegment(c.segments.front());
        text = displayText(v, t.displayFormat);
        if (isSpreadsheetNumber(v) && !t.htmlTags) {
            out.value = v.toDouble();
            numberFormat = this->numberFormat(t, v);
        }
    } else {
        for (const Segment& s : c.segments)
            text += s.node ? displayText(evaluateSegment(s), t.displayFormat) : s.literal;
    }
    out.paddingX = t.paddingX;
    out.paddingY = t.paddingY;
    out.vAlign = t.vAlign;
    out.hasBox = qAlpha(t.fill) != 0 || t.frame.lines != FrameNone;
    // Must be set before layoutCellText(), which reads it to decide whether there is anything to
    // lay out. An empty cell still goes through that call to get its box style.
    out.hasText = !text.isEmpty();
    const double inner = t.width - 2 * t.paddingX;
    layoutCellText(t, text, t.font.size, numberFormat, out);
    if (!out.hasText || !t.shrinkToFit)
        return;
    // The first layout was made without wrapping, so the widest line tells how far the font must
    // shrink.
    double widest = 0;
    for (const layout::Line& line : out.block.lines)
        widest = std::max(widest, line.width);
    const double size = layout::fittingSize(t.font.size, widest, inner);
    if (size < t.font.size) {
        // layoutCellText() may append to the block, so the first attempt has to be cleared. The
        // second call also replaces the box style with one of the smaller size.
        out.block = layout::Block();
        layoutCellText(t, text, size, numberFormat, out);
    }
}

void BandRenderer::layoutCellText(const TextObject& t, const QString& text, double size,
                                  std::uint16_t numberFormat, ObjectLayout& out) {
    Font font = t.font;
    font.size = size;
    out.boxStyle = textStyle(font, font.bold, font.italic, &t, numberFormat);
    if (!out.hasText)
        return;
    const double inner = t.width - 2 * t.paddingX;
    // A shrinking cell is never wrapped: wrapped lines would already fit the width and hide that
    // the font is too large.
    const bool wrap = t.wordWrap && !t.shrinkToFit;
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
            line.width =
                visible == text.size() ? w : f.width(QStringView(text).left(visible), size);
            out.block.lines.push_back(line);
            out.block.height = line.height;
            layout::Piece p;
            // The offset is negative when an unwrapped text is wider than the cell. With 20 mm
            // inside and a text of 26 mm, right alignment starts at -6 and centring at -3, so the
            // excess goes to the left or to both sides.
            p.x = t.hAlign == HAlign::Right    ? inner - w
                  : t.hAlign == HAlign::Center ? (inner - w) / 2
                                               : 0.0;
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
    // The general path: breaks, tabs, tags or a line that has to wrap. Each line of the text
    // becomes a paragraph with the cell's alignment.
    std::vector<layout::Paragraph> paragraphs;
    for (const QString& line : layout::splitLines(text)) {
        layout::Paragraph p;
        p.align = t.hAlign;
        if (t.htmlTags) {
            for (const auto& tagged :
                 layout::parseTags(line, font.bold, font.italic, font.underline)) {
                layout::Span s;
                s.text = tagged.text;
                // Each tagged stretch gets its own style and face, since bold and italic change
                // the font and with it the measured width. The cell's box is kept in every one of
                // these styles.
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

// Converts the document's paragraphs and runs to spans and always wraps them to the object's inner
// width. Runs fall back to the object's font where they name no family or give no positive size.
void BandRenderer::layoutRichText(const RichTextObject& t, ObjectLayout& out) {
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
        // A blank paragraph gets one empty span, so that the layout has a face and a size to work
        // with for it.
        if (p.spans.empty())
            addSpan(QString(), QString(), 0, t.font.bold, t.font.italic, false, t.font.color);
        paragraphs.push_back(std::move(p));
    }
    out.hasText = !paragraphs.empty();
    if (out.hasText)
        out.block = layout::layoutText(paragraphs, t.width - 2 * t.paddingX, true, doc.tabWidth);
}

void BandRenderer::layoutPicture(const PictureObject& p, ObjectLayout& out) {
    QByteArray bytes = p.picture;
    // A data field takes the place of the stored picture entirely: a null value prints nothing
    // rather than falling back to the stored one.
    if (!p.dataField.isEmpty()) {
        const Compiled& c =
            compiled(&p, QLatin1Char('[') + p.dataField + QLatin1Char(']'), true, &p.band());
        if (!c.segments.empty() && c.segments.front().node) {
            const Variant v = evaluateSegment(c.segments.front());
            bytes = v.isEmptyOrNull() ? QByteArray() : v.toBytes();
        }
    }
    if (bytes.isEmpty())
        return;
    // Bytes with no readable picture size are left out; hasImage stays false and place() draws
    // nothing.
    const QSize size = pictureSize(bytes);
    if (size.isEmpty())
        return;
    out.image = out_.imageIndex(bytes, size.width(), size.height());
    out.hasImage = true;
}

// Evaluates and measures the visible objects, then fits the band. Values such as the page number
// are read now, so the report's state must already be that of the page and row to print. The
// result points to the band and its objects, which must still exist when it is placed.
BandLayout BandRenderer::layoutBand(const Band& band) {
    BandLayout bl;
    bl.band = &band;
    std::vector<layout::FitInput> fits;
    for (const auto& o : band.objects()) {
        if (!o->visible)
            continue;
        // Names the object in error messages raised while its expressions are evaluated.
        current_ = o.get();
        ObjectLayout ol;
        ol.object = o.get();
        layout::FitInput fi;
        fi.left = o->left;
        fi.top = o->top;
        fi.width = o->width;
        fi.height = o->height;
        // By default an object needs just its design height. Only text and rich text replace this
        // with the measured height, for example a block of 12 with a vertical padding of 1 needs
        // 14.
        fi.needed = o->height;
        fi.stretchToBand = o->stretchToBand;
        fi.shift = o->shiftMode;
        fi.row = o->row;
        fi.encloses = o->encloses;
        switch (o->kind()) {
        case ReportObject::Kind::Text: {
            const auto& t = static_cast<const TextObject&>(*o);
            layoutText(t, ol);
            fi.canGrow = t.canGrow;
            fi.needed = ol.block.height + 2 * t.paddingY;
            break;
        }
        case ReportObject::Kind::RichText: {
            const auto& t = static_cast<const RichTextObject&>(*o);
            layoutRichText(t, ol);
            fi.canGrow = t.canGrow;
            fi.needed = ol.block.height + 2 * t.paddingY;
            break;
        }
        case ReportObject::Kind::Picture:
            layoutPicture(static_cast<const PictureObject&>(*o), ol);
            break;
        case ReportObject::Kind::Line: {
            const auto& l = static_cast<const LineObject&>(*o);
            ItemStyle s;
            s.frameColor = l.color;
            s.frameWidth = float(l.penWidth);
            ol.shapeStyle = out_.styleIndex(s);
            break;
        }
        case ReportObject::Kind::Rectangle: {
            const auto& r = static_cast<const RectangleObject&>(*o);
            ItemStyle s;
            s.frameColor = r.color;
            s.frameWidth = float(r.penWidth);
            // A pen of zero width means no outline, leaving only the fill.
            s.frameLines = r.penWidth > 0 ? FrameAll : FrameNone;
            s.fill = r.fill;
            ol.shapeStyle = out_.styleIndex(s);
            break;
        }
        }
        // Both lists are filled together, skipping the same invisible objects, because the fitted
        // positions are matched back by index below.
        bl.objects.push_back(std::move(ol));
        fits.push_back(fi);
    }
    current_ = nullptr;
    const layout::FitResult fit = layout::fitBand(fits, band.height, band.canGrow);
    for (std::size_t i = 0; i < bl.objects.size(); ++i) {
        bl.objects[i].top = fit.objects[i].top;
        bl.objects[i].height = fit.objects[i].height;
    }
    bl.height = fit.height;
    return bl;
}

// Emission -----------------------------------------------------------------

void BandRenderer::emitText(const ObjectLayout& o, const QRectF& box, PreparedPage& page,
                            std::uint8_t flags) {
    if (!o.hasText) {
        if (o.hasBox)
            page.addRect(box, o.boxStyle, flags);
        return;
    }
    // The block is positioned inside the padding. If it is taller than the space, the offset is
    // negative: 12 in 8 gives -2 when centred and -4 at the bottom, so the text runs over the top
    // edge.
    const layout::Block& block = o.block;
    const double innerTop = box.top() + o.paddingY;
    const double innerHeight = box.height() - 2 * o.paddingY;
    double offset = 0;
    if (o.vAlign == VAlign::Center)
        offset = (innerHeight - block.height) / 2;
    else if (o.vAlign == VAlign::Bottom)
        offset = innerHeight - block.height;
    const double x0 = box.left() + o.paddingX;
    auto baselineOf = [&](const layout::Piece& p) {
        return QPointF(x0 + p.x, innerTop + offset + block.lines[std::size_t(p.line)].baseline);
    };
    if (block.pieces.size() == 1) {
        // A single piece is written with its own style, which may differ from the box style when
        // tags make it bold, and it is the only form that carries the numeric value. Several
        // pieces go out as runs sharing one box.
        const layout::Piece& p = block.pieces.front();
        page.addText(box, p.style, baselineOf(p), p.text, flags, o.value);
    } else if (!block.pieces.empty()) {
        std::vector<PreparedPage::RunInput> runs;
        runs.reserve(block.pieces.size());
        for (const layout::Piece& p : block.pieces)
            runs.push_back({baselineOf(p), p.text, p.style});
        page.addRuns(box, o.boxStyle, runs, flags);
    } else if (o.hasBox) {
        page.addRect(box, o.boxStyle, flags);
    }
    // Underlines are separate line items, drawn after the text in its colour. Position and
    // thickness come from the font and scale with the size of the piece.
    for (const layout::Piece& p : block.pieces) {
        if (!p.underline || p.width <= 0)
            continue;
        const QPointF at = baselineOf(p);
        const double y = at.y() + p.face->toMm(p.face->underlinePosition(), p.size);
        ItemStyle s;
        s.frameColor = out_.styles()[p.style].color;
        s.frameWidth = float(p.face->toMm(p.face->underlineThickness(), p.size));
        page.addLine(QPointF(at.x(), y), QPointF(at.x() + p.width, y), out_.styleIndex(s), flags);
    }
}

// Writes a laid out band at the given corner. Left and width come from the design, top and height
// from the fit. Nothing is evaluated here, so totals and page numbers stay as they were at layout.
void BandRenderer::place(const BandLayout& layout, PreparedPage& page, double left, double top) {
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
            // The smaller ratio keeps the proportions: 200 x 100 pixels in a box of 40 x 40 mm
            // scale by 0.2 to 40 x 20 mm. Without fit the scale is capped at the natural size at
            // 96 dpi, about 0.265 mm per pixel, so a small picture is not enlarged but a large one
            // is still reduced.
            double scale = std::min(box.width() / img.width, box.height() / img.height);
            if (!p.fit)
                scale = std::min(scale, 25.4 / 96.0);
            const double w = img.width * scale, h = img.height * scale;
            QRectF r(box.left(), box.top(), w, h);
            if (p.center)
                r.moveCenter(box.center());
            page.addImage(r, o.image, flags);
            break;
        }
        case ReportObject::Kind::Line: {
            const QPointF from(left + obj.left, top + o.top);
            // A line designed with no height stays horizontal whatever height the fit gave it;
            // otherwise it runs to the opposite corner of the fitted box.
            const double dy = obj.height == 0 ? 0.0 : o.height;
            page.addLine(from, from + QPointF(obj.width, dy), o.shapeStyle, flags);
            break;
        }
        case ReportObject::Kind::Rectangle:
            page.addRect(box, o.shapeStyle, flags);
            break;
        }
    }
}

} // namespace reportkit
