#pragma once
// Date-time values as both backends write them in text: ISO 8601,
// "YYYY-MM-DD HH:MM:SS" with optional fraction of a second.

#include "rtl/DateTime.h"

#include <QByteArray>

#include <cstddef>

namespace appserver {

/// "YYYY-MM-DD HH:MM:SS", with ".zzz" appended only when there are milliseconds,
/// so that values without them compare as text with the stored ones.
QByteArray formatIsoDateTime(rtl::TDateTime value);

/// Reads "YYYY-MM-DD", optionally followed by " HH:MM", ":SS", a fraction and a
/// time-zone suffix (ignored); 'T' may stand for the blank. False when the text
/// is no such date or names a day that does not exist.
bool parseIsoDateTime(const char* text, std::size_t length, rtl::TDateTime& result);

} // namespace appserver
