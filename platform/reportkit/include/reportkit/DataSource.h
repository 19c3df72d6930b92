#pragma once
// The rows a report walks: the kit reads data through this small interface so
// that any table (an in-memory data set, a query result) can feed a report.

#include "rtl/Variant.h"

#include <QString>

namespace reportkit {

/// A cursor over the rows of a table. The kit never owns a data source; the
/// caller keeps it alive while a report that names it is prepared.
///
/// Cursor rules the engine relies on: first() stands on the first row, or sets
/// eof() when there is none; next() after the last row sets eof() and leaves
/// the cursor on the last row; prior() moves back one row and clears eof().
/// The engine calls prior() only when it stands on a row after the first, to
/// print a group's footer while the group's last row is current.
class IDataSource {
public:
    virtual ~IDataSource() = default;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual void prior() = 0;
    virtual bool eof() const = 0;
    /// Number of rows; used for progress only.
    virtual int recordCount() const = 0;

    /// Whether the table has a field of that name (as the table compares names).
    virtual bool fieldExists(const QString& name) const = 0;
    /// The value of a field of the current row; Null for a field without value.
    /// May throw rtl::Exception for a field that does not exist.
    virtual rtl::Variant fieldValue(const QString& name) const = 0;
};

} // namespace reportkit
