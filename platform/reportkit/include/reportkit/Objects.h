#pragma once
// The objects a band holds: text cells, lines, rectangles, pictures and
// rich-text cells. Positions and sizes are millimetres from the band's top-left
// corner. Band handlers change these properties while a report is prepared;
// a change stays until it is changed again.

#include "reportkit/RichText.h"
#include "reportkit/Style.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace reportkit {

class Band;

/// How a value shown by a text cell is written: through the runtime's Format
/// ("%2.2n"), FormatFloat ("#,##0.00") or FormatDateTime ("dd/mm/yyyy"). It
/// applies to every bracketed expression of the cell whose value is a number
/// or a date; texts, and numbers without a format, print as they are.
struct DisplayFormat {
    enum class Kind : std::uint8_t { None, Format, FormatFloat, FormatDateTime };
    Kind kind = Kind::None;
    QString pattern;

    static DisplayFormat format(const QString& pattern) { return {Kind::Format, pattern}; }
    static DisplayFormat formatFloat(const QString& pattern) {
        return {Kind::FormatFloat, pattern};
    }
    static DisplayFormat formatDateTime(const QString& pattern) {
        return {Kind::FormatDateTime, pattern};
    }
};

/// Whether an object moves down when an object above it grows.
enum class ShiftMode : std::uint8_t {
    Never,
    /// Only below a grown object that overlaps it horizontally (the default).
    WhenOverlapped,
    /// Below any grown object that ends above it.
    Always,
};

class ReportObject {
public:
    enum class Kind : std::uint8_t { Text, Line, Rectangle, Picture, RichText };

    virtual ~ReportObject();
    ReportObject(const ReportObject&) = delete;
    ReportObject& operator=(const ReportObject&) = delete;

    Kind kind() const { return kind_; }
    const QString& name() const { return name_; }
    Band& band() const { return *band_; }

    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;
    /// A hidden object prints nothing and takes no part in growing; its place
    /// stays blank.
    bool visible = true;
    /// False: shown in the preview and exported, but not sent to a printer.
    bool printable = true;
    ShiftMode shiftMode = ShiftMode::WhenOverlapped;
    /// The object's bottom follows the band's when the band grows, so that the
    /// cells of a row grow together to the tallest.
    bool stretchToBand = false;
    /// Objects of a band with the same row number above 0 are one line of
    /// cells: when one of them grows, or moves down below a grown object,
    /// all move down together and end at the bottom of the tallest, so they
    /// keep one top and one height. Meant for cells of one design top.
    int row = 0;
    /// A frame around the objects designed inside its box: when they grow or
    /// move down, its bottom follows the lowest of them at the distance the
    /// design gives, and what lies below the frame moves with it.
    bool encloses = false;

protected:
    ReportObject(Kind kind, Band& band, QString name);

private:
    Kind kind_;
    Band* band_;
    QString name_;
};

/// A text cell. Its text may hold expressions in brackets, each replaced by
/// its value when the band prints: "[gStDescripcion] - [gStTablaOrigen]",
/// "[CdsAgrCcos."COD_CONC"]", "[SUM(<CdsAgrCcos."VAL_ACU1">,MasterData1)]",
/// "[Page#]", "[Date]". A carriage return, a line feed or both end a line.
class TextObject : public ReportObject {
public:
    static constexpr Kind staticKind = Kind::Text;
    TextObject(Band& band, QString name);

    QString text;
    Font font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    Frame frame;
    QRgb fill = noFill;
    bool wordWrap = true;
    /// Each line of the text stays one line: when the widest is wider than
    /// the cell, the whole text prints in a smaller size that fits the width
    /// (in tenths of a point, at least 1 pt). Word wrap then does not apply.
    /// Meant for amounts and codes, which must never break.
    bool shrinkToFit = false;
    /// Grows downward when its text needs more height than the cell has.
    bool canGrow = false;
    /// False: brackets are text, nothing is evaluated.
    bool allowExpressions = true;
    /// Honour <b>, <i> and <u> tags (and their closing tags) in the text.
    bool htmlTags = false;
    DisplayFormat displayFormat;
    /// Space between the box and the text, millimetres (2 and 1 pixels at 96 dpi).
    double paddingX = 0.53;
    double paddingY = 0.26;
};

/// A straight line from (left, top) to (left + width, top + height); a
/// horizontal line has height 0.
class LineObject : public ReportObject {
public:
    static constexpr Kind staticKind = Kind::Line;
    LineObject(Band& band, QString name);

    double penWidth = 0.26; // millimetres
    QRgb color = qRgb(0, 0, 0);
};

/// A rectangle: its outline and an optional fill.
class RectangleObject : public ReportObject {
public:
    static constexpr Kind staticKind = Kind::Rectangle;
    RectangleObject(Band& band, QString name);

    double penWidth = 0.26; // millimetres; 0 draws no outline
    QRgb color = qRgb(0, 0, 0);
    QRgb fill = noFill;
};

/// A picture, from a blob field ("QryEmpre.\"BMP_REPO\"") or from fixed bytes.
/// Any format Qt reads (BMP, PNG, JPEG ...). A field without a readable
/// picture prints nothing.
class PictureObject : public ReportObject {
public:
    static constexpr Kind staticKind = Kind::Picture;
    PictureObject(Band& band, QString name);

    /// A field reference, as in a text cell but without brackets; empty to use
    /// `picture` instead.
    QString dataField;
    QByteArray picture;
    /// Scale the picture to the box keeping its proportions (else natural size
    /// at 96 dpi, cut to the box).
    bool fit = true;
    /// Centre the picture in the box (else at its top-left corner).
    bool center = true;
};

/// A cell showing a rich-text document (RTF subset) or plain text.
class RichTextObject : public ReportObject {
public:
    static constexpr Kind staticKind = Kind::RichText;
    RichTextObject(Band& band, QString name);

    /// Loads an RTF file (it begins with "{\rtf") or a plain text file.
    /// Throws rtl::Exception naming the path when the file cannot be read or
    /// is not well-formed RTF; the content is then unchanged.
    void loadFromFile(const QString& path);
    void setDocument(RichDocument document) { document_ = std::move(document); }
    const RichDocument& document() const { return document_; }

    /// The font of text that names no font of its own.
    Font font;
    bool canGrow = true;
    double paddingX = 0.53;
    double paddingY = 0.26;

private:
    RichDocument document_;
};

} // namespace reportkit
