#pragma once
// Writing a prepared report to files. Every export writes a temporary file
// beside the target and renames it into place only when complete: a failure
// or a cancellation leaves the target as it was and no partial file behind.
// Failures throw rtl::Exception naming the target path; a cancellation by
// the progress callback (called per page) throws ECancelled.

#include "reportkit/Prepared.h"
#include "reportkit/Progress.h"

#include <QString>

namespace reportkit {

struct PdfOptions {
    QString subject;
    QString author;
    /// A document outline (bookmarks) from the report's outline entries.
    bool outline = false;
    /// JPEG quality (1 to 100) of pictures without transparency; pictures with
    /// transparency are stored losslessly.
    int imageQuality = 95;
    bool compress = true;
    /// Permissions a reader grants without the owner password. PDF enforces
    /// them by encryption, which needs a password: without an owner or a user
    /// password the file is not encrypted and the flags have no effect. A user
    /// password alone gets a random owner password.
    bool allowPrint = true;
    bool allowAnnotate = true;
    bool allowCopy = false;
    bool allowEdit = false;
    QString ownerPassword;
    QString userPassword;
};

/// PDF with the fonts embedded and the text searchable: each font maps its
/// codes back to the text, for copying and searching (an encrypted file keeps
/// the maps libharu writes, which viewers that trust them read wrongly).
/// Items that do not print are left out, as on paper.
void exportPdf(const PreparedReport& report, const QString& path, const PdfOptions& options = {},
               const ProgressFn& progress = {});

struct XlsxOptions {
    QString sheetName = QStringLiteral("Hoja1");
    /// Items marked as not printable are exported too.
    bool exportNotPrintable = true;
    /// A page break in the sheet where each page ends.
    bool pageBreaks = true;
};

/// A workbook with one sheet: the pages one below the other, each text cell
/// in the grid cell(s) its box covers (merged when it covers several), with
/// its font, alignment, frame and fill. A cell whose text came from a number
/// is a number cell with the matching number format; a column of such cells
/// is one sheet column as wide as they are, whatever texts lie above or
/// below it. The sheet prints on the first page's paper, in its orientation
/// and margins.
void exportXlsx(const PreparedReport& report, const QString& path, const XlsxOptions& options = {},
                const ProgressFn& progress = {});

struct TextOptions {
    /// Width of one character column and height of one line, millimetres.
    double charWidth = 2.0;
    double lineHeight = 4.2;
    /// A form feed between pages.
    bool pageBreaks = true;
};

/// Plain UTF-8 text: each page's texts on a grid of characters.
void exportText(const PreparedReport& report, const QString& path, const TextOptions& options = {},
                const ProgressFn& progress = {});

/// One HTML file: every page a box of its size with its items absolutely
/// placed, pictures embedded as data.
void exportHtml(const PreparedReport& report, const QString& path, const ProgressFn& progress = {});

struct CsvOptions {
    QChar separator = QLatin1Char(',');
};

/// Comma-separated values: one record per line of text of each page, its
/// fields the texts from left to right, quoted where they need it.
void exportCsv(const PreparedReport& report, const QString& path, const CsvOptions& options = {},
               const ProgressFn& progress = {});

} // namespace reportkit
