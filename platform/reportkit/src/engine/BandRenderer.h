#pragma once
// Turns a band's objects into laid-out content: evaluates texts through the
// report's names, measures them, grows and shifts the objects, and writes the
// result onto a prepared page. Also keeps the running aggregates.

#include "../layout/TextLayout.h"
#include "Expression.h"
#include "reportkit/Prepared.h"
#include "reportkit/Report.h"

#include <QRectF>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace reportkit {

struct ObjectLayout {
    const ReportObject* object = nullptr;
    double top = 0;    // in the band, after shifting
    double height = 0; // after growing
    // Text and rich text.
    layout::Block block;
    std::uint16_t boxStyle = 0;
    std::optional<double> value;
    double paddingX = 0, paddingY = 0;
    VAlign vAlign = VAlign::Top;
    bool hasText = false;
    bool hasBox = false; // fill or frame to draw without text
    // Pictures.
    std::uint32_t image = 0;
    QRectF imageRect; // in the object's box
    bool hasImage = false;
    // Lines and rectangles.
    std::uint16_t shapeStyle = 0;
};

struct BandLayout {
    const Band* band = nullptr;
    double height = 0;
    std::vector<ObjectLayout> objects;
};

class BandRenderer : public expr::Resolver {
public:
    BandRenderer(Report& report, PreparedReport& out);
    ~BandRenderer() override;

    /// Compiles every text of the design, so that aggregates count from the
    /// first row and design errors show before anything prints.
    void compileAll(const std::vector<Band*>& groups);

    BandLayout layoutBand(const Band& band);
    void place(const BandLayout& layout, PreparedPage& page, double left, double top);

    rtl::Variant evaluateCondition(const Band& group);
    QString evaluateText(const QString& text);

    void accumulate(const Band& dataBand);
    void resetGroupAggregates(const Band& header);
    void resetPageAggregates();

    rtl::Variant field(const expr::Node& node) override;
    rtl::Variant name(const QString& name) override;
    rtl::Variant aggregate(const expr::Node& node) override;

private:
    struct Segment {
        QString literal;
        expr::NodePtr node; // null for a literal
        QString source;     // the expression's text
    };
    struct Compiled {
        QString text;
        std::vector<Segment> segments;
    };
    struct Aggregate {
        QString function;
        const expr::Node* argument = nullptr; // null for COUNT of rows
        const Band* data = nullptr;
        enum class Scope { Report, Page, Group } scope = Scope::Report;
        const Band* group = nullptr;
        double sum = 0, min = 0, max = 0;
        int count = 0;
    };

    const Compiled& compiled(const void* owner, const QString& text, bool expressions,
                             const Band* band);
    void bind(expr::Node& node, const Band* band);
    rtl::Variant evaluateSegment(const Segment& segment);
    const Band* rootOf(const Band* band) const;

    void layoutText(const TextObject& t, ObjectLayout& out);
    /// The evaluated text of a cell laid out in its box at a font size.
    void layoutCellText(const TextObject& t, const QString& text, double size,
                        std::uint16_t numberFormat, ObjectLayout& out);
    void layoutRichText(const RichTextObject& t, ObjectLayout& out);
    void layoutPicture(const PictureObject& p, ObjectLayout& out);
    const FontFace& face(std::uint16_t font);
    std::uint16_t numberFormat(const TextObject& t, const rtl::Variant& value);
    std::uint16_t textStyle(const Font& font, bool bold, bool italic, const TextObject* cell,
                            std::uint16_t numberFormat);
    void emitText(const ObjectLayout& o, const QRectF& box, PreparedPage& page, std::uint8_t flags);

    Report& report_;
    PreparedReport& out_;
    std::unordered_map<const void*, Compiled> compiled_;
    std::unordered_map<const void*, expr::NodePtr> conditions_;
    std::vector<Aggregate> aggregates_;
    std::vector<const FontFace*> faces_; // by prepared font index
    struct NumberFormat {
        DisplayFormat made; // the display format the index was made from
        std::uint16_t index = 0;
    };
    std::unordered_map<const TextObject*, NumberFormat> numberFormats_;
    std::unordered_map<const Band*, const Band*> parents_;
    const ReportObject* current_ = nullptr;
};

} // namespace reportkit
