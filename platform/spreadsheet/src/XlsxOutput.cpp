#include "XlsxOutput.h"

#include "rtl/CapturedStderr.h"
#include "rtl/DateTime.h"
#include "rtl/FileErrors.h"
#include "rtl/XmlText.h"
#include "spreadsheet/Exceptions.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <map>
#include <tuple>
#include <utility>

namespace spreadsheet::detail {
namespace {

// Built-in number formats that every spreadsheet program shows in its own
// locale: the short date, and the short date with hours and minutes.
constexpr std::uint8_t kGeneral = 0, kShortDate = 14, kShortDateTime = 22;

// The reason of a failed call: the system's when the write of the file
// failed (a full disk), the library's own otherwise.
[[noreturn]] void fail(lxw_error error, int errnum = 0) {
    if (rtl::IsFileWriteError(errnum))
        throw EOleException(rtl::FileErrorReason(errnum));
    throw EOleException(QStringLiteral("la biblioteca de hojas de cálculo informó: %1")
                            .arg(QString::fromUtf8(lxw_strerror(error))));
}

void check(lxw_error error) {
    if (error != LXW_NO_ERROR)
        fail(error);
}

// One workbook being written; freed without writing unless closed. What the
// library prints on standard error beside its codes is kept from the user.
class XlsxFile {
public:
    explicit XlsxFile(const QString& path)
        : scratch_(QFile::encodeName(QFileInfo(path).absolutePath())) {
        const QByteArray name = QFile::encodeName(path);
        lxw_workbook_options options{};
        // Scratch files beside the workbook, so that a full disk fails the
        // workbook's own write rather than a scratch write the library does
        // not check.
        options.tmpdir = scratch_.data();
        errno = 0;
        workbook_ = workbook_new_opt(name.constData(), &options);
        if (!workbook_)
            fail(LXW_ERROR_MEMORY_MALLOC_FAILED, errno);
    }
    ~XlsxFile() {
        if (workbook_)
            lxw_workbook_free(workbook_);
    }
    XlsxFile(const XlsxFile&) = delete;
    XlsxFile& operator=(const XlsxFile&) = delete;

    lxw_worksheet* addWorksheet(const QString& name) {
        const QByteArray utf8 = rtl::XmlText(name).toUtf8();
        check(workbook_validate_sheet_name(workbook_, utf8.constData()));
        lxw_worksheet* sheet = workbook_add_worksheet(workbook_, utf8.constData());
        if (!sheet)
            fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return sheet;
    }

    // The shared format of a font and number format; null for the default.
    lxw_format* format(double fontSize, bool bold, std::uint8_t numberFormat) {
        if (fontSize == 0 && !bold && numberFormat == kGeneral)
            return nullptr;
        auto& f = formats_[{fontSize, bold, numberFormat}];
        if (!f) {
            f = workbook_add_format(workbook_);
            if (!f)
                fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
            if (fontSize != 0)
                format_set_font_size(f, fontSize);
            if (bold)
                format_set_bold(f);
            if (numberFormat != kGeneral)
                format_set_num_format_index(f, numberFormat);
        }
        return f;
    }

    void close() {
        lxw_workbook* w = std::exchange(workbook_, nullptr);
        errno = 0;
        const lxw_error error = workbook_close(w);
        if (error != LXW_NO_ERROR)
            fail(error, errno);
    }

private:
    rtl::CapturedStderr quiet_; // first made, last gone
    QByteArray scratch_;
    lxw_workbook* workbook_ = nullptr;
    std::map<std::tuple<double, bool, std::uint8_t>, lxw_format*> formats_;
};

lxw_datetime toLxw(rtl::TDateTime value) {
    int year, month, day, hour, minute, second, msec;
    rtl::DecodeDate(value, year, month, day);
    rtl::DecodeTime(value, hour, minute, second, msec);
    return {year, month, day, hour, minute, second + msec / 1000.0};
}

void writeCell(XlsxFile& file, lxw_worksheet* sheet, int row, int column, const CellState& cell) {
    const auto r = static_cast<lxw_row_t>(row - 1);
    const auto c = static_cast<lxw_col_t>(column - 1);
    const rtl::Variant& v = cell.value;
    if (v.type() == rtl::VarType::Date) {
        const rtl::TDateTime date = v.toDateTime();
        const bool hasTime = date.timeOfDay() != 0;
        lxw_datetime dt = toLxw(date);
        check(worksheet_write_datetime(
            sheet, r, c, &dt,
            file.format(cell.fontSize, cell.bold, hasTime ? kShortDateTime : kShortDate)));
        return;
    }
    lxw_format* format = file.format(cell.fontSize, cell.bold, kGeneral);
    if (v.isEmptyOrNull())
        check(worksheet_write_blank(sheet, r, c, format));
    else if (v.isString())
        check(worksheet_write_string(sheet, r, c, rtl::XmlText(v.toString()).toUtf8().constData(),
                                     format));
    else if (v.type() == rtl::VarType::Boolean)
        check(worksheet_write_boolean(sheet, r, c, v.toBool(), format));
    else
        check(worksheet_write_number(sheet, r, c, v.toDouble(), format));
}

} // namespace

void writeXlsx(const BookState& book, const QString& path) {
    XlsxFile file(path);
    for (std::size_t i = 0; i < book.sheets.size(); ++i) {
        const SheetState& sheet = book.sheets[i];
        lxw_worksheet* ws = file.addWorksheet(sheet.name);
        for (const auto& [at, cell] : sheet.cells)
            writeCell(file, ws, at.first, at.second, cell);
        if (static_cast<int>(i) == book.activeSheet)
            worksheet_activate(ws);
    }
    file.close();
}

} // namespace spreadsheet::detail
