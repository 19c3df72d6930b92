#pragma once
// A prepared report: pages of positioned primitives (text, rectangles, lines,
// pictures) in millimetres from the page's top-left corner. Renderers and
// exports only paint or write these primitives; every layout decision has been
// taken when the report was prepared. Pages are compact: a text item is 28
// bytes plus its UTF-8 text, and styles, fonts and pictures are held once per
// report.

#include "reportkit/Page.h"
#include "reportkit/Style.h"
#include "rtl/DateTime.h"

#include <QByteArray>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace reportkit {

/// A font as the design names it ("Arial", bold); resolved to a file by Fonts.h.
struct FontSpec {
    QString family;
    bool bold = false;
    bool italic = false;

    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

/// The look of a primitive. Text: font, size, colour, box fill and frame,
/// alignment (for exports; the runs are already placed). Rect: frame and fill.
/// Line: frameColor and frameWidth are the pen.
struct ItemStyle {
    std::uint16_t font = 0; // index into PreparedReport::fonts()
    float size = 10.0f;     // points
    QRgb color = qRgb(0, 0, 0);
    QRgb fill = noFill;
    QRgb frameColor = qRgb(0, 0, 0);
    float frameWidth = 0.0f; // millimetres
    std::uint8_t frameLines = FrameNone;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = false;
    /// Index into PreparedReport::numberFormats(); 0 is the general format. The
    /// spreadsheet format of a text item that carries a value.
    std::uint16_t numberFormat = 0;

    friend bool operator==(const ItemStyle&, const ItemStyle&) = default;
};

struct ItemStyleHash {
    std::size_t operator()(const ItemStyle& style) const noexcept;
};

enum class ItemKind : std::uint8_t { Text, Rect, Line, Image };

enum ItemFlag : std::uint8_t {
    ItemNotPrintable = 1, // shown and exported, not printed
    ItemHasValue = 2,     // the text came from a number (or date) value
    ItemRuns = 4,         // the text is several runs (lines, styles) in runs()
    ItemLineUp = 8,       // a Line whose end lies above its start
};

struct Item {
    float x = 0, y = 0;          // box corner (Line: start point), millimetres
    std::uint16_t w = 0, h = 0;  // box size (Line: |dx|, |dy|), hundredths of a millimetre
    std::uint32_t data = 0;      // Text: text offset, or first run (ItemRuns); Image: image index
    std::uint16_t style = 0;     // index into PreparedReport::styles()
    std::uint16_t count = 0;     // Text with ItemRuns: number of runs
    std::int16_t dx = 0, dy = 0; // Text: baseline start from the box corner, hundredths of a mm
    ItemKind kind = ItemKind::Text;
    std::uint8_t flags = 0;

    QRectF box() const { return QRectF(x, y, w / 100.0, h / 100.0); }
    bool printable() const { return !(flags & ItemNotPrintable); }
    /// Line end point.
    QPointF lineEnd() const {
        return QPointF(x + w / 100.0, (flags & ItemLineUp) ? y - h / 100.0 : y + h / 100.0);
    }
};

/// A piece of text on one baseline in one style.
struct TextRun {
    float x = 0, y = 0;      // baseline start, millimetres from the page's corner
    std::uint32_t text = 0;  // offset in the page's text pool
    std::uint16_t style = 0; // index into PreparedReport::styles()
    std::uint16_t reserved = 0;
};

class PreparedPage {
public:
    explicit PreparedPage(const PageSettings& settings = PageSettings());

    const PageSettings& settings() const { return settings_; }
    /// Page size as printed, millimetres.
    double width() const { return settings_.width(); }
    double height() const { return settings_.height(); }

    const std::vector<Item>& items() const { return items_; }
    /// UTF-8 zero-terminated text at a pool offset (Item::data, TextRun::text).
    const char* utf8(std::uint32_t offset) const { return pool_.constData() + offset; }
    /// The runs of a text item: its single run (made up from the item) or its list.
    std::vector<TextRun> runs(const Item& item) const;
    /// The whole text of a text item; its lines joined by '\n'.
    QString text(const Item& item) const;
    /// The number a text item shows, when its text came from one.
    std::optional<double> value(const Item& item) const;

    /// Memory the page holds, bytes.
    std::size_t memoryBytes() const;

    // Building (the engine, the file reader) --------------------------------
    /// A text item of one run whose baseline starts at `baseline` (page mm).
    void addText(const QRectF& box, std::uint16_t style, QPointF baseline, const QString& text,
                 std::uint8_t flags = 0, std::optional<double> value = std::nullopt);
    struct RunInput {
        QPointF baseline;
        QString text;
        std::uint16_t style;
    };
    void addRuns(const QRectF& box, std::uint16_t style, std::span<const RunInput> runs,
                 std::uint8_t flags = 0);
    void addRect(const QRectF& box, std::uint16_t style, std::uint8_t flags = 0);
    void addLine(QPointF from, QPointF to, std::uint16_t style, std::uint8_t flags = 0);
    void addImage(const QRectF& box, std::uint32_t image, std::uint8_t flags = 0);
    /// Moves every item down by `dy` millimetres from index `first` on.
    void shiftItems(std::size_t first, double dy);
    /// Frees spare capacity once the page is complete.
    void squeeze();

private:
    friend class PreparedFileAccess;
    std::uint32_t appendText(const QString& text);

    PageSettings settings_;
    std::vector<Item> items_;
    std::vector<TextRun> runs_;
    QByteArray pool_;
};

struct PreparedImage {
    QByteArray data; // the picture's bytes as read (any format Qt reads)
    int width = 0;   // pixels
    int height = 0;
};

struct OutlineEntry {
    QString text;
    int page = 0;  // 0-based page index
    double y = 0;  // millimetres from the page's top
    int level = 0; // 0 for the outermost group
};

class PreparedReport {
public:
    QString title;
    rtl::TDateTime preparedAt;

    std::vector<PreparedPage>& pages() { return pages_; }
    const std::vector<PreparedPage>& pages() const { return pages_; }
    int pageCount() const { return int(pages_.size()); }

    const std::vector<FontSpec>& fonts() const { return fonts_; }
    const std::vector<ItemStyle>& styles() const { return styles_; }
    /// Spreadsheet number formats ("#,##0.00"); entry 0 is "" (general).
    const QStringList& numberFormats() const { return numberFormats_; }
    const std::vector<PreparedImage>& images() const { return images_; }
    std::vector<OutlineEntry>& outline() { return outline_; }
    const std::vector<OutlineEntry>& outline() const { return outline_; }

    /// Index of a font, style, number format or picture, added when new.
    std::uint16_t fontIndex(const FontSpec& font);
    std::uint16_t styleIndex(const ItemStyle& style);
    std::uint16_t numberFormatIndex(const QString& format);
    /// Pictures are stored once however many pages show them.
    std::uint32_t imageIndex(const QByteArray& data, int width, int height);

    const ItemStyle& style(const Item& item) const { return styles_[item.style]; }

private:
    friend class PreparedFileAccess;
    std::vector<PreparedPage> pages_;
    std::vector<FontSpec> fonts_;
    std::vector<ItemStyle> styles_;
    QStringList numberFormats_{QString()};
    std::vector<PreparedImage> images_;
    std::vector<OutlineEntry> outline_;
    std::unordered_map<ItemStyle, std::uint16_t, ItemStyleHash> styleLookup_;
    QHash<QByteArray, std::uint32_t> imageLookup_;
};

} // namespace reportkit
