/*
 * Reads and changes the value and font of single cells. A handle stores only the book pointer and
 * the coordinates and looks the cell up on each access, so two handles to one cell see each
 * other's changes. Reads leave the cell map as it is; setters validate first, create the cell if
 * needed, and then report the change to the application so that a write can be scheduled.
 */
#include "spreadsheet/Range.h"

#include "State.h"
#include "spreadsheet/Exceptions.h"

#include <utility>

namespace spreadsheet {
namespace {

// Uses find because operator[] would insert a cell on a mere read. Null means the cell has no
// entry, and readers then return the defaults.
detail::CellState* findCell(detail::BookState* book, int sheet, int row, int column) {
    auto& cells = book->sheets[sheet].cells;
    const auto it = cells.find({row, column});
    return it == cells.end() ? nullptr : &it->second;
}

// Creates a default cell when there is none, so it is meant for setters.
detail::CellState& cellOf(detail::BookState* book, int sheet, int row, int column) {
    return book->sheets[sheet].cells[{row, column}];
}

} // namespace

Font::Font(std::shared_ptr<detail::AppState> app, detail::BookState* book, int sheet, int row,
           int column)
    : app_(std::move(app))
    , book_(book)
    , sheet_(sheet)
    , row_(row)
    , column_(column) {}

double Font::Size() const {
    detail::requireAssigned(app_ != nullptr);
    const auto* cell = findCell(book_, sheet_, row_, column_);
    return cell ? cell->fontSize : 0;
}

void Font::SetSize(double points) {
    detail::requireAssigned(app_ != nullptr);
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too. The test precedes cellOf, so a refused size creates no cell.
    if (!(points >= 1 && points <= 409))
        throw EOleException(
            QStringLiteral("El tamaño de fuente %1 no es válido: debe estar entre 1 y 409 puntos.")
                .arg(points));
    cellOf(book_, sheet_, row_, column_).fontSize = points;
    app_->changed(*book_);
}

bool Font::Bold() const {
    detail::requireAssigned(app_ != nullptr);
    const auto* cell = findCell(book_, sheet_, row_, column_);
    return cell && cell->bold;
}

void Font::SetBold(bool bold) {
    detail::requireAssigned(app_ != nullptr);
    cellOf(book_, sheet_, row_, column_).bold = bold;
    app_->changed(*book_);
}

Range::Range(std::shared_ptr<detail::AppState> app, detail::BookState* book, int sheet, int row,
             int column)
    : app_(std::move(app))
    , book_(book)
    , sheet_(sheet)
    , row_(row)
    , column_(column) {}

int Range::Row() const {
    detail::requireAssigned(app_ != nullptr);
    return row_;
}

int Range::Column() const {
    detail::requireAssigned(app_ != nullptr);
    return column_;
}

rtl::Variant Range::Value() const {
    detail::requireAssigned(app_ != nullptr);
    const auto* cell = findCell(book_, sheet_, row_, column_);
    return cell ? cell->value : rtl::Variant();
}

void Range::SetValue(const rtl::Variant& value) {
    detail::requireAssigned(app_ != nullptr);
    if (value.type() == rtl::VarType::Blob)
        throw EOleException(
            QStringLiteral("No se puede asignar a una celda un valor binario (%1, %2).")
                .arg(row_)
                .arg(column_));
    // Null is stored as Empty and reads back as Empty. The entry itself stays, which preserves the
    // cell's font size and bold setting.
    cellOf(book_, sheet_, row_, column_).value = value.isEmptyOrNull() ? rtl::Variant() : value;
    app_->changed(*book_);
}

Font Range::Font() const {
    detail::requireAssigned(app_ != nullptr);
    // The qualified name is needed because Font alone means this member function here. The result
    // addresses the same cell and is not a snapshot of its font.
    return spreadsheet::Font(app_, book_, sheet_, row_, column_);
}

} // namespace spreadsheet
