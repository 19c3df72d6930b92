#pragma once
// The payroll database file the SQLite backend reads.

#include "appserver/Sqlite.h"

#include <QString>

namespace appserver {

/// Opens `path` read-only as the payroll database. Refuses, with a reason
/// that says what to do, an empty path, a missing file, anything that is not
/// a regular file (a pipe would block the open forever), a file that is no
/// SQLite database and one without the company table GN_EMPRE. A database in
/// write-ahead-log mode whose shared-memory file cannot be made (a read-only
/// folder or disk) is opened as immutable, unless its log holds changes,
/// which it then cannot read: that is refused.
sqlite::Database openPayrollFile(const QString& path);

} // namespace appserver
