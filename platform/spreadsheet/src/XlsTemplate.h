#pragma once
// Reads the cell values of a legacy .xls workbook through FreeXL.

#include "State.h"

#include <QString>

#include <vector>

namespace spreadsheet::detail {

/// The worksheets of the file at localPath, in order, with their texts,
/// numbers and dates. Failures are EOleExceptions naming shownPath (the path
/// as the caller wrote it) with the library's reason.
std::vector<SheetState> readXlsTemplate(const QString& localPath, const QString& shownPath);

} // namespace spreadsheet::detail
