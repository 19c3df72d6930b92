#pragma once
// The kit's own file format for prepared reports, so that a preview can be
// saved and opened again without the data. Versioned; every index and offset
// is checked when a file is read.

#include "reportkit/Prepared.h"

#include <QString>

namespace reportkit {

/// The version this build writes; files of a later version are refused.
constexpr int preparedFileVersion = 1;

/// Writes through a temporary file. Throws rtl::Exception naming the path.
void savePrepared(const PreparedReport& report, const QString& path);

/// Throws rtl::Exception naming the path when the file cannot be read, is not
/// a prepared report, comes from a later version or is damaged.
PreparedReport loadPrepared(const QString& path);

} // namespace reportkit
