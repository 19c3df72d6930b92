/*
 * Gives access to a workbook's sheets and checks new sheet names before they are stored. Handles
 * carry the book pointer and a zero-based sheet index, while callers count from 1. A Worksheet
 * passes both on to the Range it creates, and renaming a sheet reports a change like an edit of a
 * cell.
 */
#include "spreadsheet/Workbook.h"

#include "State.h"
#include "spreadsheet/Exceptions.h"

#include <utility>

namespace spreadsheet {
namespace {

// Why a sheet name is refused, empty when it is not.
QString refusalOf(const QString& name, const detail::BookState& book, int sheet) {
    // The length is counted in UTF-16 units, so a character outside the basic plane counts as two.
    if (name.isEmpty() || name.size() > 31)
        return QStringLiteral("debe tener de 1 a 31 caracteres");
    for (QChar c : name)
        if (QStringView(u":\\/?*[]").contains(c))
            return QStringLiteral("no puede contener ninguno de los caracteres : \\ / ? * [ ]");
    if (name.startsWith(u'\'') || name.endsWith(u'\''))
        return QStringLiteral("no puede empezar ni terminar con un apóstrofo");
    // The sheet's own index is skipped so that it may keep its name or change only the case, as
    // from "datos" to "Datos". Against other sheets, those two names collide.
    for (std::size_t i = 0; i < book.sheets.size(); ++i)
        if (static_cast<int>(i) != sheet &&
            book.sheets[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("otra hoja del libro ya se llama así");
    return {};
}

} // namespace

Worksheet::Worksheet(std::shared_ptr<detail::AppState> app, detail::BookState* book, int sheet)
    : app_(std::move(app))
    , book_(book)
    , sheet_(sheet) {}

QString Worksheet::Name() const {
    detail::requireAssigned(app_ != nullptr);
    return book_->sheets[sheet_].name;
}

void Worksheet::SetName(const QString& name) {
    detail::requireAssigned(app_ != nullptr);
    // Checked before anything is stored, so a refused name leaves the sheet and the dirty flag as
    // they were.
    if (const QString why = refusalOf(name, *book_, sheet_); !why.isEmpty())
        throw EOleException(
            QStringLiteral("El nombre de hoja \"%1\" no es válido: %2.").arg(name, why));
    book_->sheets[sheet_].name = name;
    app_->changed(*book_);
}

Range Worksheet::Cells(int row, int column) const {
    detail::requireAssigned(app_ != nullptr);
    detail::checkCellAddress(row, column);
    return Range(app_, book_, sheet_, row, column);
}

Workbook::Workbook(std::shared_ptr<detail::AppState> app, detail::BookState* book)
    : app_(std::move(app))
    , book_(book) {}

QString Workbook::Name() const {
    detail::requireAssigned(app_ != nullptr);
    // Can change at the first write: if a file with this name has appeared since the book was
    // added, publish reserves another number.
    return book_->name;
}

QString Workbook::FilePath() const {
    detail::requireAssigned(app_ != nullptr);
    // Empty until the first successful write.
    return book_->filePath;
}

int Workbook::Count() const {
    detail::requireAssigned(app_ != nullptr);
    return static_cast<int>(book_->sheets.size());
}

Worksheet Workbook::WorkSheets(int index) const {
    detail::requireAssigned(app_ != nullptr);
    // With three sheets, 1 to 3 are accepted and 3 becomes index 2. The check here is what later
    // lets Worksheet index the vector directly.
    if (index < 1 || index > Count())
        throw EOleException(QStringLiteral("El libro \"%1\" no tiene la hoja %2: tiene %3.")
                                .arg(book_->name)
                                .arg(index)
                                .arg(Count()));
    return Worksheet(app_, book_, index - 1);
}

} // namespace spreadsheet
