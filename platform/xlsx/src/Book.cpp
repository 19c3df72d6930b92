#include "xlsx/Book.h"

#include "rtl/Exceptions.h"
#include "rtl/FileErrors.h"
#include "rtl/XmlText.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <utility>

namespace xlsx {

namespace {

// The reason of a failed call: the system's when the write of a file failed
// (a full disk), the library's own otherwise.
QString failure(lxw_error status, int errnum) {
    if (rtl::IsFileWriteError(errnum))
        return rtl::FileErrorReason(errnum);
    return QStringLiteral("la biblioteca de hojas de cálculo informó: %1")
        .arg(QString::fromUtf8(lxw_strerror(status)));
}

} // namespace

Book::Book(const QString& path, BookOptions options)
    : scratch_(QFile::encodeName(QFileInfo(path).absolutePath())) {
    lxw_workbook_options lxw{};
    lxw.constant_memory = options.constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw.tmpdir = scratch_.data();
    errno = 0;
    book_ = workbook_new_opt(QFile::encodeName(path).constData(), &lxw);
    if (!book_)
        throw rtl::Exception(failure(LXW_ERROR_MEMORY_MALLOC_FAILED, errno));
}

Book::~Book() {
    if (!book_)
        return;
    // Freeing a book leaves the scratch file of each constant-memory sheet
    // open (already unlinked, but a descriptor and its buffer each time).
    lxw_worksheet* sheet = nullptr;
    STAILQ_FOREACH(sheet, book_->worksheets, list_pointers) {
        if (sheet->optimize_tmpfile) {
            std::fclose(sheet->optimize_tmpfile);
            sheet->optimize_tmpfile = nullptr;
        }
    }
    lxw_workbook_free(book_);
}

lxw_worksheet* Book::addWorksheet(const QString& name) {
    const QByteArray utf8 = rtl::XmlText(name).left(31).toUtf8();
    lxw_worksheet* sheet =
        workbook_add_worksheet(book_, utf8.isEmpty() ? nullptr : utf8.constData());
    if (!sheet)
        throw rtl::Exception(QStringLiteral("nombre de hoja no válido: %1").arg(name));
    return sheet;
}

lxw_format* Book::addFormat() {
    lxw_format* format = workbook_add_format(book_);
    if (!format)
        throw rtl::Exception(failure(LXW_ERROR_MEMORY_MALLOC_FAILED, 0));
    return format;
}

void Book::writeString(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const QString& text,
                       lxw_format* format) {
    const QByteArray utf8 = rtl::XmlText(text).toUtf8();
    check(worksheet_write_string(sheet, row, column, utf8.constData(), format));
}

void Book::check(lxw_error status, int errnum) {
    if (status != LXW_NO_ERROR)
        throw rtl::Exception(failure(status, errnum));
}

void Book::close() {
    checkWriting([book = std::exchange(book_, nullptr)] { return workbook_close(book); });
}

} // namespace xlsx
