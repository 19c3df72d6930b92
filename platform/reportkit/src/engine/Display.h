#pragma once
// How values print in cells, and the spreadsheet format that matches.

#include "reportkit/Objects.h"
#include "rtl/Variant.h"

#include <QString>

namespace reportkit {

/// The text a value prints as: Empty and Null print nothing; numbers and dates
/// go through the display format; texts print as they are. Without a format a
/// date prints as the short date (and the time when it has one), a time of
/// day alone (a date part of 0) as the long time. Throws rtl::Exception when
/// the format does not fit the value.
QString displayText(const rtl::Variant& value, const DisplayFormat& format);

/// Whether a value's cell is a number cell in spreadsheets.
bool isSpreadsheetNumber(const rtl::Variant& value);

/// The spreadsheet number format that shows the value as the display format
/// does ("%2.2n" gives "#,##0.00"); "" for the general format.
QString spreadsheetFormat(const DisplayFormat& format, const rtl::Variant& value);

} // namespace reportkit
