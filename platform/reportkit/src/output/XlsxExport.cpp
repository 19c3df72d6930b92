// XLSX output through libxlsxwriter: the text cells of the pages placed on a
// grid of rows and columns derived from their boxes.
#include "ExportFile.h"
#include "Pictures.h"
#include "SheetGrid.h"
#include "reportkit/Export.h"
#include "xlsx/Book.h"

#include <map>
#include <tuple>
#include <vector>

namespace reportkit {

namespace {

// Column widths and pictures are measured in pixels at 96 per inch, row heights in points at 72
// per inch.
constexpr double pxPerMm = 96.0 / 25.4;
constexpr double ptPerMm = 72.0 / 25.4;

using xlsx::Book;

// Packs a colour as 0xRRGGBB, the form libxlsxwriter takes, and drops alpha: (255, 128, 0) gives
// 0xFF8000. Callers that care about transparency test it first.
std::uint32_t rgb(QRgb c) {
    return std::uint32_t(qRed(c)) << 16 | std::uint32_t(qGreen(c)) << 8 | std::uint32_t(qBlue(c));
}

// Writes one report to one sheet: the constructor opens the book, and write() is called once to
// fill and close it. The book is in constant memory mode, where libxlsxwriter lets go of a row
// once a later one is started, so everything about a row has to be written before moving down. The
// report and the options are held by reference and must outlive the writer.
class XlsxWriter {
public:
    XlsxWriter(const PreparedReport& report, const XlsxOptions& options, const QString& path)
        : report_(report)
        , options_(options)
        , book_(path, {.constantMemory = true}) {
        sheet_ = book_.addWorksheet(options.sheetName);
    }

    void write(const ProgressFn& progress) {
        const SheetGrid grid(report_, !options_.exportNotPrintable);
        for (std::size_t c = 0; c < grid.columnWidths().size(); ++c) {
            const double mm = grid.columnWidths()[c];
            // Rounded to the nearest pixel: 20 mm is 75.6, so 76. The minimum of 1 keeps a very
            // narrow column from getting width 0.
            Book::check(worksheet_set_column_pixels(sheet_, lxw_col_t(c), lxw_col_t(c),
                                                    std::max(1u, unsigned(mm * pxPerMm + 0.5)),
                                                    nullptr));
        }
        // A sheet has a single page setup, so the first page's settings serve for the whole
        // report.
        if (report_.pageCount() > 0)
            pageSetup(report_.pages().front().settings());
        std::vector<lxw_row_t> breaks;
        const int pages = report_.pageCount();
        for (int p = 0; p < pages; ++p) {
            writePage(grid, p);
            // A break is the first sheet row of the following page, so the last page adds none:
            // pages starting at rows 0, 10 and 22 give breaks 10 and 22. Excel accepts at most
            // 1023 breaks in a sheet; later pages simply get none.
            if (p + 1 < pages && breaks.size() < 1023)
                breaks.push_back(lxw_row_t(grid.pageRowOffset(p + 1)));
            if (progress && !progress(p + 1, pages))
                throw ECancelled();
        }
        if (options_.pageBreaks && !breaks.empty()) {
            // The function takes no count: a 0 marks the end of the array.
            breaks.push_back(0);
            Book::check(worksheet_set_h_pagebreaks(sheet_, breaks.data()));
        }
        // libxlsxwriter assembles the file on closing, so this comes after all the rows, pictures
        // and breaks.
        book_.close();
    }

private:
    // The sheet prints on the report's paper, in its orientation and margins.
    void pageSetup(const PageSettings& page) {
        if (page.orientation == Orientation::Landscape)
            worksheet_set_landscape(sheet_);
        else
            worksheet_set_portrait(sheet_);
        // The sheet's paper codes are the report's (1 Letter, 9 A4 ...).
        if (page.paperSize != PaperSize::Custom)
            worksheet_set_paper(sheet_, std::uint8_t(page.paperSize));
        // libxlsxwriter takes margins in inches: 10 mm becomes about 0.39.
        constexpr double inch = 25.4;
        worksheet_set_margins(sheet_, page.leftMargin / inch, page.rightMargin / inch,
                              page.topMargin / inch, page.bottomMargin / inch);
    }

    // Returns the one format for this combination of style, number and wrap, making it on first
    // use. One style can need several: an amount written as a number carries a number format,
    // while the same style on text does not.
    lxw_format* format(std::uint16_t styleIndex, bool number, bool wrap) {
        const auto key = std::tuple(styleIndex, number, wrap);
        if (const auto it = formats_.find(key); it != formats_.end())
            return it->second;
        const ItemStyle& st = report_.styles()[styleIndex];
        const FontSpec& font = report_.fonts()[st.font];
        lxw_format* f = book_.addFormat();
        const QByteArray family = font.family.toUtf8();
        format_set_font_name(f, family.constData());
        format_set_font_size(f, st.size);
        if (font.bold)
            format_set_bold(f);
        if (font.italic)
            format_set_italic(f);
        if (st.color != qRgb(0, 0, 0))
            format_set_font_color(f, rgb(st.color));
        switch (st.hAlign) {
        case HAlign::Left:
            format_set_align(f, LXW_ALIGN_LEFT);
            break;
        case HAlign::Center:
            format_set_align(f, LXW_ALIGN_CENTER);
            break;
        case HAlign::Right:
            format_set_align(f, LXW_ALIGN_RIGHT);
            break;
        case HAlign::Justify:
            format_set_align(f, LXW_ALIGN_JUSTIFY);
            break;
        }
        // Horizontal and vertical alignment are separate properties of a format, so this second
        // call does not undo the one above.
        format_set_align(f, st.vAlign == VAlign::Top      ? LXW_ALIGN_VERTICAL_TOP
                            : st.vAlign == VAlign::Center ? LXW_ALIGN_VERTICAL_CENTER
                                                          : LXW_ALIGN_VERTICAL_BOTTOM);
        if (wrap)
            format_set_text_wrap(f);
        // Alpha 0 means no fill. Any other alpha gives a solid fill, since a cell background has
        // no transparency.
        if (qAlpha(st.fill) != 0) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, rgb(st.fill));
        }
        if (st.frameLines != FrameNone && st.frameWidth > 0) {
            // A frame of 0.4 is still thin, one of 0.5 is medium.
            const std::uint8_t border = st.frameWidth > 0.4 ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN;
            if (st.frameLines & FrameLeft)
                format_set_left(f, border);
            if (st.frameLines & FrameTop)
                format_set_top(f, border);
            if (st.frameLines & FrameRight)
                format_set_right(f, border);
            if (st.frameLines & FrameBottom)
                format_set_bottom(f, border);
        }
        // Index 0 stands for no number format, and the cell then keeps the sheet's general one.
        if (number && st.numberFormat != 0) {
            const QByteArray nf = report_.numberFormats()[st.numberFormat].toUtf8();
            format_set_num_format(f, nf.constData());
        }
        formats_.emplace(key, f);
        return f;
    }

    void writePage(const SheetGrid& grid, int pageIndex) {
        const PreparedPage& page = report_.pages()[std::size_t(pageIndex)];
        const std::vector<SheetGrid::Cell> cells = grid.cells(pageIndex);
        const int offset = grid.pageRowOffset(pageIndex);
        const std::vector<double>& rows = grid.pageRows(pageIndex);
        // Last row whose height is set, counted within the page. Starting at -1 makes the first
        // cell set row 0 as well. This relies on the cells coming by ascending row; rows without
        // cells that are passed on the way get their heights too.
        int lastRow = -1;
        for (const SheetGrid::Cell& c : cells) {
            const Item& it = page.items()[c.item];
            // Rows get their heights as the writing reaches them, in order.
            while (lastRow < c.row) {
                ++lastRow;
                if (std::size_t(lastRow + 1) < rows.size()) {
                    // The entries are boundaries, one more than the rows: 0, 5 and 12 mm make a
                    // row of 5 mm (14.2 points) and one of 7 mm (19.8 points).
                    const double mm = rows[std::size_t(lastRow + 1)] - rows[std::size_t(lastRow)];
                    Book::check(worksheet_set_row(sheet_, lxw_row_t(offset + lastRow),
                                                  std::max(mm * ptPerMm, 1.0), nullptr));
                }
            }
            const lxw_row_t row = lxw_row_t(offset + c.row);
            // A picture is anchored to the cell's corner and not written as its content, so no
            // format or merge applies.
            if (it.kind == ItemKind::Image) {
                image(it, row, lxw_col_t(c.column), c.offsetX, c.offsetY);
                continue;
            }
            // A number alone in its cell is written as the number: its text,
            // one line, is not needed.
            const std::optional<double> value =
                c.joinedCount == 0 ? page.value(it) : std::optional<double>();
            QString text;
            if (!value) {
                text = page.text(it);
                for (int j = 0; j < c.joinedCount; ++j)
                    text += QLatin1Char('\n') +
                            page.text(page.items()[grid.joined()[std::size_t(c.joinedFirst + j)]]);
            }
            // Line breaks show in a cell only when its format wraps, so joined texts force
            // wrapping even if the style does not ask for it. For a number the text is empty and
            // the style alone decides.
            lxw_format* f = format(it.style, value.has_value(),
                                   text.contains(QLatin1Char('\n')) || report_.style(it).wordWrap);
            // Merging writes an empty string to the first cell and the format to the rest, so it
            // has to come before the real content, which then replaces that string. A range of a
            // single cell is refused by libxlsxwriter, hence the test.
            if (c.lastColumn > c.column)
                Book::check(worksheet_merge_range(sheet_, row, lxw_col_t(c.column), row,
                                                  lxw_col_t(c.lastColumn), "", f));
            if (value) {
                Book::check(worksheet_write_number(sheet_, row, lxw_col_t(c.column), *value, f));
            } else {
                Book::writeString(sheet_, row, lxw_col_t(c.column), text, f);
            }
        }
    }

    void image(const Item& it, lxw_row_t row, lxw_col_t column, double offsetX, double offsetY) {
        const PreparedImage& img = report_.images()[it.data];
        // A picture repeated on many pages, such as a logo, is converted once. An empty result is
        // kept as well, so a picture that cannot be converted is not tried again.
        auto found = pngs_.find(it.data);
        if (found == pngs_.end())
            found = pngs_.emplace(it.data, pictureAsPng(img)).first;
        const QByteArray& png = found->second;
        // A picture without data or size is left out and the export goes on. The check also
        // protects the divisions below.
        if (png.isEmpty() || img.width <= 0 || img.height <= 0)
            return;
        lxw_image_options o{};
        o.x_offset = std::int32_t(offsetX * pxPerMm);
        o.y_offset = std::int32_t(offsetY * pxPerMm);
        // The scale fits the picture's own pixels to its box: a box 50.8 mm wide is 192 pixels, so
        // a picture 384 pixels wide gets 0.5. Width and height are scaled separately, so the box
        // decides the proportions.
        o.x_scale = it.box().width() * pxPerMm / img.width;
        o.y_scale = it.box().height() * pxPerMm / img.height;
        // The picture goes through a scratch file, which a full disk cuts short.
        Book::checkWriting([&] {
            return worksheet_insert_image_buffer_opt(
                sheet_, row, column, reinterpret_cast<const unsigned char*>(png.constData()),
                std::size_t(png.size()), &o);
        });
    }

    const PreparedReport& report_;
    const XlsxOptions& options_;
    Book book_;
    lxw_worksheet* sheet_ = nullptr;
    // The formats belong to the workbook: the pointers are good as long as book_ lives and are not
    // freed here.
    std::map<std::tuple<std::uint16_t, bool, bool>, lxw_format*> formats_;
    // PNG data by index into the report's images.
    std::map<std::uint32_t, QByteArray> pngs_;
};

} // namespace

void exportXlsx(const PreparedReport& report, const QString& path, const XlsxOptions& options,
                const ProgressFn& progress) {
    writeThroughTemporary(path, [&](const QString& temporary) {
        // The writer lives inside the lambda, so its book is destroyed before control returns to
        // writeThroughTemporary, also when a cancel or an error throws.
        XlsxWriter writer(report, options, temporary);
        writer.write(progress);
    });
}

} // namespace reportkit
