#pragma once
// Writes a workbook as an .xlsx file through libxlsxwriter.

#include "State.h"

#include <QString>

namespace spreadsheet::detail {

/// Writes the workbook to path (replacing a file there). A failure is an
/// rtl::Exception with the reason (xlsx::Book); the file may then be
/// partial, which is why callers write to a temporary file.
void writeXlsx(const BookState& book, const QString& path);

} // namespace spreadsheet::detail
