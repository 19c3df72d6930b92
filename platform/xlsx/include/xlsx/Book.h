#pragma once
// libxlsxwriter, wrapped once: the workbook owned, its status codes turned
// into rtl::Exception with a reason for the user, the lines it prints on
// standard error kept from the user.

#include "rtl/CapturedStderr.h"

#include <xlsxwriter.h>

#include <QByteArray>
#include <QString>

#include <cerrno>

namespace xlsx {

struct BookOptions {
    /// Rows are written in order and leave memory as they are written (the
    /// library's constant-memory mode).
    bool constantMemory = false;
};

/// A workbook being written to `path`. Nothing is written until close(): a
/// book given up half-built (an exception) is freed without writing, so it
/// can never be taken for a finished one. The library's scratch files go
/// beside the workbook, so a disk that fills up fails the workbook's own
/// write instead of cutting a sheet short unnoticed (the library does not
/// check those writes).
class Book {
public:
    /// Throws rtl::Exception with the reason when the book cannot be made.
    explicit Book(const QString& path, BookOptions options = {});
    ~Book();
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;

    lxw_workbook* get() const { return book_; }

    /// A sheet named `name`, cut to the 31 characters a sheet's name may
    /// have, characters XML cannot hold left out; empty takes the library's
    /// default ("Sheet1"). Throws rtl::Exception "nombre de hoja no válido:
    /// <name>" when the library refuses it (a character it forbids, a name
    /// another sheet has).
    lxw_worksheet* addWorksheet(const QString& name);
    /// A new format of the book; throws rtl::Exception when there is no
    /// memory for it.
    lxw_format* addFormat();
    /// Writes `text` into the cell, characters XML cannot hold left out.
    static void writeString(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column,
                            const QString& text, lxw_format* format);

    /// Throws rtl::Exception with the library's reason for a status other
    /// than LXW_NO_ERROR; with the system's (a full disk) when `errnum`, the
    /// errno a call that writes a file left, names one.
    static void check(lxw_error status, int errnum = 0);
    /// Runs a call that writes a file (a picture goes through a scratch
    /// file) and checks its status with the errno it leaves.
    template <class Call> static void checkWriting(Call&& call) {
        errno = 0;
        const lxw_error status = call();
        check(status, errno);
    }

    /// Writes the book and frees it. Throws rtl::Exception with the reason
    /// when the write fails (the file may then be partial: write it to a
    /// temporary file, rtl::FileReplacement).
    void close();

private:
    rtl::CapturedStderr quiet_; // first made, last gone
    QByteArray scratch_;
    lxw_workbook* book_ = nullptr;
};

} // namespace xlsx
