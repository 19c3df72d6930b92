#pragma once
// The text order of the data sets' indexes, filters and searches. Values are
// UTF-8. Trailing blanks do not count, so a fixed-width column's "12  " equals
// the "12" of a variable-length one, as database servers compare CHAR columns.

#include <QByteArrayView>

namespace data::detail {

/// Negative, zero or positive. Case-sensitive: by code point; case-insensitive:
/// by Unicode case folding.
int compareText(QByteArrayView a, QByteArrayView b, bool caseInsensitive);

/// Whether `text` begins with `prefix` (trailing blanks of the prefix count).
bool startsWithText(QByteArrayView text, QByteArrayView prefix, bool caseInsensitive);

} // namespace data::detail
