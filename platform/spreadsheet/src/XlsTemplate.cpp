/*
 * Loads an .xls template into sheet states through FreeXL. The file is opened once, then each
 * sheet is selected, measured and read cell by cell, with library values converted to variants on
 * the way. A failing call ends the whole read with an exception, so the caller gets either all
 * sheets or none. The library handle is closed in both cases.
 */
#include "XlsTemplate.h"

#include "rtl/DateTime.h"
#include "spreadsheet/Exceptions.h"

#include <freexl.h>

#include <QDateTime>
#include <QFile>

namespace spreadsheet::detail {
namespace {

// FreeXL reports its failures as codes only; these are its reasons in words.
QString reasonOf(int code) {
    // Codes with the same meaning for a user share one text; the others keep their number in the
    // message so that they can still be told apart.
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("no se puede abrir el archivo");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("no hay memoria suficiente");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
        return QStringLiteral("el archivo no es un libro de hoja de cálculo .xls");
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR:
        return QStringLiteral("error de lectura del archivo");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("el archivo no contiene ningún libro");
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return QStringLiteral("el juego de caracteres del libro no se puede leer");
    default:
        return QStringLiteral("el libro está dañado o no es compatible (FreeXL %1)").arg(code);
    }
}

// One open .xls file; every call's status becomes an EOleException.
class FreeXlFile {
public:
    // localPath is the file opened, shownPath the spelling used in error messages.
    FreeXlFile(const QString& localPath, const QString& shownPath)
        : shownPath_(shownPath) {
        const int status = freexl_open(QFile::encodeName(localPath).constData(), &handle_);
        // The destructor does not run for an object whose constructor throws, so the handle has to
        // be closed here before check throws.
        if (status != FREEXL_OK) {
            // A failed open may still have allocated the handle.
            if (handle_)
                freexl_close(handle_);
            check(status);
        }
    }
    ~FreeXlFile() {
        if (handle_)
            freexl_close(handle_);
    }
    FreeXlFile(const FreeXlFile&) = delete;
    FreeXlFile& operator=(const FreeXlFile&) = delete;

    unsigned sheetCount() const {
        unsigned count = 0;
        check(freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count));
        return count;
    }
    // Selection is state of the library handle: dimensions and cell refer to the sheet selected
    // last, so this call has to come before them.
    QString selectSheet(unsigned short index) const {
        const char* name = nullptr;
        check(freexl_get_worksheet_name(handle_, index, &name));
        check(freexl_select_active_worksheet(handle_, index));
        // Copies the name out of the library's memory, so the result does not depend on the handle
        // staying open.
        return QString::fromUtf8(name);
    }
    // Rows and columns of the selected sheet (counts, despite the library's
    // "zero based" wording).
    std::pair<unsigned, unsigned short> dimensions() const {
        unsigned rows = 0;
        unsigned short columns = 0;
        check(freexl_worksheet_dimensions(handle_, &rows, &columns));
        return {rows, columns};
    }
    // Text in the returned value is a pointer into the library's memory and has to be converted
    // while the file is open.
    FreeXL_CellValue cell(unsigned row, unsigned short column) const {
        FreeXL_CellValue value;
        check(freexl_get_cell_value(handle_, row, column, &value));
        return value;
    }

private:
    void check(int status) const {
        if (status != FREEXL_OK)
            throw EOleException(QStringLiteral("No se puede leer la plantilla \"%1\": %2.")
                                    .arg(shownPath_, reasonOf(status)));
    }

    QString shownPath_;
    const void* handle_ = nullptr;
};

// Dates come as "YYYY-MM-DD", date-times as "YYYY-MM-DD HH:MM:SS", times as
// "HH:MM:SS".
rtl::Variant dateValue(const FreeXL_CellValue& v) {
    const QString text = QString::fromLatin1(v.value.text_value);
    switch (v.type) {
    case FREEXL_CELL_DATE:
        return rtl::fromQDate(QDate::fromString(text, Qt::ISODate));
    case FREEXL_CELL_DATETIME:
        return rtl::fromQDateTime(QDateTime::fromString(text, u"yyyy-MM-dd HH:mm:ss"));
    default: {
        const QTime t = QTime::fromString(text, u"HH:mm:ss");
        // A time alone becomes a fraction of a day: "06:00:00" is 21600000 ms, divided by 86400000
        // gives 0.25. Text that does not parse gives 0.
        return rtl::TDateTime(t.msecsSinceStartOfDay() / 86400000.0);
    }
    }
}

// Cell types without a case here give an Empty variant, which the reader takes as no cell. Texts
// stored in the cell and texts from the shared string table are treated alike.
rtl::Variant valueOf(const FreeXL_CellValue& v) {
    switch (v.type) {
    case FREEXL_CELL_INT:
        return v.value.int_value;
    case FREEXL_CELL_DOUBLE:
        return v.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return QString::fromUtf8(v.value.text_value);
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return dateValue(v);
    default:
        return {};
    }
}

} // namespace

std::vector<SheetState> readXlsTemplate(const QString& localPath, const QString& shownPath) {
    // Declared first so that it outlives the conversions below and is closed on return as well as
    // on an exception.
    const FreeXlFile file(localPath, shownPath);
    std::vector<SheetState> sheets;
    const unsigned count = file.sheetCount();
    for (unsigned s = 0; s < count; ++s) {
        SheetState sheet;
        sheet.name = file.selectSheet(static_cast<unsigned short>(s));
        const auto [rows, columns] = file.dimensions();
        // The library counts from 0 and the cell map from 1, so row 0, column 2 is stored under
        // (1, 3). Empty cells get no entry. Only the value is taken over; font size and bold keep
        // their defaults.
        for (unsigned r = 0; r < rows; ++r)
            for (unsigned short c = 0; c < columns; ++c)
                if (rtl::Variant v = valueOf(file.cell(r, c)); !v.isEmpty())
                    sheet.cells[{static_cast<int>(r) + 1, c + 1}].value = std::move(v);
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

} // namespace spreadsheet::detail
