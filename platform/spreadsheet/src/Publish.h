#pragma once
// Where and how a workbook is shown: its unique name in the output folder,
// the write through a temporary file, the first opening.

#include "State.h"

#include <QString>

namespace spreadsheet::detail {

/// A workbook name base + n (n = 1, 2, ...) whose .xlsx file does not exist
/// in folder and that no workbook of this process has taken.
QString reserveWorkbookName(const QString& folder, const QString& base);

/// Writes the workbook into the environment's output folder (a new file gets
/// the permissions the umask gives, a rewritten one keeps its own) and opens
/// it the first time. Throws an EOleException; the previous file stays intact
/// and no temporary file is left behind.
void publish(BookState& book, const Environment& environment);

} // namespace spreadsheet::detail
