/*
 * Translates the workbook state into libxlsxwriter calls. writeXlsx walks the sheets in order and
 * hands each stored cell to writeCell, which picks the write function by the value's type and asks
 * Formats for the look. One Formats serves the whole file, because its formats belong to that
 * Book.
 */
#include "XlsxOutput.h"

#include "rtl/DateTime.h"
#include "xlsx/Book.h"

#include <map>
#include <tuple>

namespace spreadsheet::detail {
namespace {

// Built-in number formats that every spreadsheet program shows in its own
// locale: the short date, and the short date with hours and minutes.
constexpr std::uint8_t kGeneral = 0, kShortDate = 14, kShortDateTime = 22;

using xlsx::Book;

// The shared formats of a book, by font and number format.
class Formats {
public:
    explicit Formats(Book& book)
        : book_(book) {}

    // Null for the default.
    lxw_format* of(double fontSize, bool bold, std::uint8_t numberFormat) {
        if (fontSize == 0 && !bold && numberFormat == kGeneral)
            return nullptr;
        // The lookup inserts a null pointer for a new key, which the test below fills in. Two bold
        // 12-point dates share the key {12, true, 14} and so one format, instead of adding a
        // format per cell.
        auto& f = formats_[{fontSize, bold, numberFormat}];
        if (!f) {
            f = book_.addFormat();
            if (fontSize != 0)
                format_set_font_size(f, fontSize);
            if (bold)
                format_set_bold(f);
            if (numberFormat != kGeneral)
                format_set_num_format_index(f, numberFormat);
        }
        return f;
    }

private:
    Book& book_;
    std::map<std::tuple<double, bool, std::uint8_t>, lxw_format*> formats_;
};

lxw_datetime toLxw(rtl::TDateTime value) {
    int year, month, day, hour, minute, second, msec;
    rtl::DecodeDate(value, year, month, day);
    rtl::DecodeTime(value, hour, minute, second, msec);
    // lxw_datetime has no milliseconds field, so they go into the fractional seconds: 30 s and 250
    // ms become 30.25.
    return {year, month, day, hour, minute, second + msec / 1000.0};
}

void writeCell(Formats& formats, lxw_worksheet* sheet, int row, int column, const CellState& cell) {
    // The state counts from 1 and the library from 0: row 1, column 3 becomes 0, 2.
    const auto r = static_cast<lxw_row_t>(row - 1);
    const auto c = static_cast<lxw_col_t>(column - 1);
    const rtl::Variant& v = cell.value;
    if (v.type() == rtl::VarType::Date) {
        const rtl::TDateTime date = v.toDateTime();
        // A date at exactly midnight counts as having no time and is shown as the date alone.
        const bool hasTime = date.timeOfDay() != 0;
        lxw_datetime dt = toLxw(date);
        Book::check(worksheet_write_datetime(
            sheet, r, c, &dt,
            formats.of(cell.fontSize, cell.bold, hasTime ? kShortDateTime : kShortDate)));
        return;
    }
    // Dates have returned by now. A cleared cell is still written because its format may carry a
    // font; the library skips a blank without one. The last branch takes every remaining type as a
    // double.
    lxw_format* format = formats.of(cell.fontSize, cell.bold, kGeneral);
    if (v.isEmptyOrNull())
        Book::check(worksheet_write_blank(sheet, r, c, format));
    else if (v.isString())
        Book::writeString(sheet, r, c, v.toString(), format);
    else if (v.type() == rtl::VarType::Boolean)
        Book::check(worksheet_write_boolean(sheet, r, c, v.toBool(), format));
    else
        Book::check(worksheet_write_number(sheet, r, c, v.toDouble(), format));
}

} // namespace

void writeXlsx(const BookState& book, const QString& path) {
    Book file(path);
    Formats formats(file);
    for (std::size_t i = 0; i < book.sheets.size(); ++i) {
        const SheetState& sheet = book.sheets[i];
        lxw_worksheet* ws = file.addWorksheet(sheet.name);
        for (const auto& [at, cell] : sheet.cells)
            writeCell(formats, ws, at.first, at.second, cell);
        if (static_cast<int>(i) == book.activeSheet)
            worksheet_activate(ws);
    }
    // The library assembles the file on closing, so this must come after the last cell and before
    // the caller commits the file.
    file.close();
}

} // namespace spreadsheet::detail
