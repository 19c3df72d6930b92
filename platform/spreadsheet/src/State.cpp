/*
 * Owns the workbooks of an application and decides when they are written. Changes mark a book
 * dirty; while the application is visible they also post one deferred flush, which publishes the
 * dirty books. Changes made while hidden stay pending until it becomes visible.
 */
#include "State.h"

#include "EnvironmentDefaults.h"
#include "Publish.h"
#include "spreadsheet/Exceptions.h"

#include <QCoreApplication>
#include <QTimer>

#include <exception>
#include <utility>

namespace spreadsheet::detail {

AppState::AppState(Environment environment)
    : env_(completed(std::move(environment)))
    , flushContext_(std::make_unique<QObject>()) {}

AppState::~AppState() {
    // Destroying the context first cancels a posted flush, whose callback captures this. The last
    // flush then runs directly.
    flushContext_.reset();
    flushReporting();
}

void AppState::setVisible(bool visible) {
    visible_ = visible;
    if (visible_)
        postFlush();
}

BookState& AppState::addBook(BookState book) {
    // Books are held by pointer so that their addresses stay valid when the vector grows; handles
    // keep those addresses.
    books_.push_back(std::make_unique<BookState>(std::move(book)));
    active_ = books_.back().get();
    changed(*active_);
    return *active_;
}

void AppState::changed(BookState& book) {
    book.dirty = true;
    if (visible_)
        postFlush();
}

void AppState::flush() {
    if (!visible_)
        return;
    // The first failure leaves the loop, and the books after it stay dirty for a later flush.
    for (const auto& book : books_)
        if (book->dirty)
            publish(*book, env_);
}

void AppState::postFlush() {
    if (flushPending_ || !flushContext_ || !QCoreApplication::instance())
        return;
    flushPending_ = true;
    // Runs once control is back in the event loop, so a hundred cell changes in one handler lead
    // to one write.
    QTimer::singleShot(0, flushContext_.get(), [this] {
        // Cleared before the flush so that a change made during it can post another.
        flushPending_ = false;
        flushReporting();
    });
}

void AppState::flushReporting() noexcept {
    try {
        flush();
    } catch (const rtl::Exception& e) {
        env_.reportError(e);
    } catch (const std::exception& e) {
        env_.reportError(EOleException(QString::fromLocal8Bit(e.what())));
    }
}

void requireAssigned(bool assigned) {
    if (!assigned)
        throw rtl::EVariantError(
            QStringLiteral("Operación no válida: el objeto de automatización no está asignado."));
}

void checkCellAddress(int row, int column) {
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
        throw EOleException(QStringLiteral("La celda (%1, %2) está fuera de la hoja: las filas van "
                                           "de 1 a %3 y las columnas de 1 a %4.")
                                .arg(row)
                                .arg(column)
                                .arg(kMaxRows)
                                .arg(kMaxColumns));
}

} // namespace spreadsheet::detail
