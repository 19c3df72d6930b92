/*
 * Creates automation applications from a ProgID and gives access to their workbooks, which are
 * built from template files. The handles share ownership of one AppState and reach their book
 * through a raw pointer into it, so holding a handle is what keeps the book alive. Calls on a
 * handle first reject an unassigned one, then pass the work to the state, which decides when files
 * get written.
 */
#include "spreadsheet/Application.h"

#include "Publish.h"
#include "State.h"
#include "XlsTemplate.h"
#include "spreadsheet/Exceptions.h"

#include <QFileInfo>

#include <utility>

namespace spreadsheet {

Application createApplication(const QString& progId) {
    if (progId.compare(u"Excel.Application", Qt::CaseInsensitive) != 0)
        throw EOleException(
            QStringLiteral("No hay ninguna aplicación de automatización registrada como \"%1\".")
                .arg(progId));
    // The default environment is copied here, so a later change of the default does not reach an
    // application that already exists.
    return Application(std::make_shared<detail::AppState>(defaultEnvironment()));
}

Application::Application(std::shared_ptr<detail::AppState> app)
    : app_(std::move(app)) {}

Workbooks Application::Workbooks() const {
    detail::requireAssigned(app_ != nullptr);
    return spreadsheet::Workbooks(app_);
}

bool Application::Visible() const {
    detail::requireAssigned(app_ != nullptr);
    return app_->visible();
}

void Application::SetVisible(bool visible) {
    detail::requireAssigned(app_ != nullptr);
    app_->setVisible(visible);
}

Range Application::Cells(int row, int column) const {
    detail::requireAssigned(app_ != nullptr);
    detail::BookState* book = app_->activeBook();
    if (!book)
        throw EOleException(
            QStringLiteral("No hay ningún libro abierto en la aplicación de hojas de cálculo."));
    // Checked after the lookup of the book, so with no book open that is the error reported, even
    // for a bad address.
    detail::checkCellAddress(row, column);
    return Range(app_, book, book->activeSheet, row, column);
}

void Application::Flush() {
    detail::requireAssigned(app_ != nullptr);
    app_->flush();
}

Workbooks::Workbooks(std::shared_ptr<detail::AppState> app)
    : app_(std::move(app)) {}

Workbook Workbooks::Add(const QString& templatePath) const {
    detail::requireAssigned(app_ != nullptr);
    const QString local = app_->environment().drives.resolve(templatePath);
    if (!QFileInfo(local).isFile()) {
        QString message = QStringLiteral("No se encuentra la plantilla \"%1\"").arg(templatePath);
        if (local != templatePath)
            message += QStringLiteral(" (buscada en \"%1\")").arg(local);
        throw EOleException(message + u'.');
    }
    detail::BookState book;
    book.sheets = detail::readXlsTemplate(local, templatePath);
    // Cells uses activeSheet, which starts at 0, as an index without a check, so a book needs at
    // least one sheet.
    if (book.sheets.empty())
        book.sheets.push_back({QStringLiteral("Hoja1"), {}});
    book.baseName = QFileInfo(local).completeBaseName();
    // Reserved after the template was read, so an unreadable one uses up no number. "Informe.xls"
    // gives the base "Informe" and, if free, the name "Informe1".
    book.name = detail::reserveWorkbookName(app_->environment().outputFolder, book.baseName);
    return Workbook(app_, &app_->addBook(std::move(book)));
}

int Workbooks::Count() const {
    detail::requireAssigned(app_ != nullptr);
    return app_->bookCount();
}

} // namespace spreadsheet
