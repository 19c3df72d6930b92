#pragma once
// A band laid out: its objects' content evaluated and measured, and the band
// fitted around it (layout::fitBand). What goes on a page, not yet where.

#include "../layout/TextLayout.h"
#include "Evaluator.h"
#include "reportkit/Prepared.h"
#include "reportkit/Report.h"

#include <QRectF>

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
    bool hasImage = false;
    // Lines and rectangles.
    std::uint16_t shapeStyle = 0;
};

struct BandLayout {
    const Band* band = nullptr;
    double height = 0;
    std::vector<ObjectLayout> objects;
};

/// Lays out bands as they are about to print. The styles, fonts, number
/// formats and pictures the content uses are added to `out`.
class BandLayouter {
public:
    BandLayouter(Evaluator& evaluator, PreparedReport& out);

    /// The band's visible objects with their content, grown and shifted.
    /// Throws rtl::Exception for a design error met while evaluating.
    BandLayout layout(const Band& band);

private:
    void layoutText(const TextObject& t, ObjectLayout& out);
    /// The evaluated text of a cell laid out in its box at a font size.
    void layoutCellText(const TextObject& t, const QString& text, double size,
                        std::uint16_t numberFormat, ObjectLayout& out);
    void layoutRichText(const RichTextObject& t, ObjectLayout& out);
    void layoutPicture(const PictureObject& p, ObjectLayout& out);
    std::uint16_t shapeStyle(const ReportObject& o);
    const FontFace& face(std::uint16_t font);
    std::uint16_t numberFormat(const TextObject& t, const rtl::Variant& value);
    std::uint16_t textStyle(const Font& font, bool bold, bool italic, const TextObject* cell,
                            std::uint16_t numberFormat);

    Evaluator& evaluator_;
    PreparedReport& out_;
    std::vector<const FontFace*> faces_; // by prepared font index
    struct NumberFormat {
        DisplayFormat made; // the display format the index was made from
        std::uint16_t index = 0;
    };
    std::unordered_map<const TextObject*, NumberFormat> numberFormats_;
};

} // namespace reportkit
