/*
 * Turns a BookState into a file on disk and shows it once. publish settles the name, makes the
 * folder, writes through writeXlsx into a temporary file and commits it over the target. The book
 * is marked written only after the commit, so a throw before that leaves it dirty with its old
 * filePath.
 */
#include "Publish.h"

#include "XlsxOutput.h"
#include "rtl/Exceptions.h"
#include "rtl/FileReplacement.h"
#include "rtl/MessageValue.h"
#include "spreadsheet/Exceptions.h"

#include <QDir>
#include <QFileInfo>

#include <mutex>
#include <optional>
#include <set>

namespace spreadsheet::detail {
namespace {

QString xlsxPath(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name + QStringLiteral(".xlsx"));
}

[[noreturn]] void writeFailed(const BookState& book, const QString& reason) {
    throw EOleException(QStringLiteral("No se pudo escribir la hoja de cálculo \"%1\": %2.")
                            .arg(book.name, reason));
}

} // namespace

QString reserveWorkbookName(const QString& folder, const QString& base) {
    static std::mutex mutex;
    // Covers names handed out whose file is not written yet, which the disk check cannot see. With
    // "Plan1.xlsx" in the folder and "Plan2" taken, base "Plan" gives "Plan3".
    static std::set<QString> taken; // file paths, for the process's lifetime
    std::lock_guard lock(mutex);
    for (int n = 1;; ++n) {
        const QString name = base + QString::number(n);
        const QString path = xlsxPath(folder, name);
        if (!taken.contains(path) && !QFileInfo::exists(path)) {
            taken.insert(path);
            return name;
        }
    }
}

void publish(BookState& book, const Environment& environment) {
    const QString& folder = environment.outputFolder;
    // Only a book never written is renamed; after the first write the existing file is its own and
    // gets replaced.
    if (book.filePath.isEmpty() && QFileInfo::exists(xlsxPath(folder, book.name)))
        book.name = reserveWorkbookName(folder, book.baseName); // taken since Add
    const QString target = xlsxPath(folder, book.name);

    if (!QDir().mkpath(folder))
        writeFailed(
            book,
            QStringLiteral("no se puede crear la carpeta \"%1\"").arg(rtl::MessageValue(folder)));
    std::optional<rtl::FileReplacement> file;
    try {
        file.emplace(target);
    } catch (const rtl::EFileNotWritten& e) {
        writeFailed(book, e.message());
    } catch (const rtl::Exception& e) {
        throw EOleException(e.message()); // a refused target, in the refusal's words
    }
    try {
        writeXlsx(book, file->temporary().path());
        file->commit();
    } catch (const rtl::Exception& e) {
        writeFailed(book, e.message());
    }
    // Both are set before the opening below, so a failed opening still leaves the workbook
    // recorded as written.
    book.filePath = target;
    book.dirty = false;

    if (!book.opened) {
        book.opened = true; // one attempt: the file stays there either way
        if (!environment.openFile(target))
            throw EOleException(
                QStringLiteral(
                    "La hoja de cálculo \"%1\" se escribió, pero no se pudo abrir con el programa "
                    "de hojas de cálculo del escritorio.")
                    .arg(target));
    }
}

} // namespace spreadsheet::detail
