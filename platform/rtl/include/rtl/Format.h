#pragma once
// Formatting and conversion functions of the runtime, on the settings of
// rtl::formatSettings().

#include "rtl/DateTime.h"
#include "rtl/Variant.h"

#include <QString>

#include <initializer_list>

namespace rtl {

/// printf-like formatting with the runtime's directives: %d %u %e %f %g %n %m
/// %s %x with optional index "N:", "-" left justification, width and
/// ".precision". %n is fixed point with thousands separators ("%n" two
/// decimals, "%2.2n" two decimals). Throws EConvertError for a directive that
/// does not fit its argument or a missing argument.
QString Format(const QString& format, std::initializer_list<Variant> args);

/// Number by a picture: "0" digit, "#" optional digit, "." decimal point,
/// "," thousands grouping, "E+"/"E-" exponent, quoted literals, ";" sections
/// (positive;negative;zero). "#,##0.00" and "#,##.00" as the runtime gives them
/// (the latter shows ".50" for 0.5).
QString FormatFloat(const QString& format, double value);

/// Date and time by a picture: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn
/// s ss z zzz am/pm, "/" date separator, ":" time separator, "c" and "ddddd"
/// short date, quoted literals. Letters are case-insensitive ("MMM" = "mmm").
QString FormatDateTime(const QString& format, TDateTime value);

/// Short date text of the settings in force (no time part).
QString DateToStr(TDateTime value);
/// Short date, then the time when the value has one.
QString DateTimeToStr(TDateTime value);

/// Reads a date in the short date format (day, month, year in its order;
/// a two-digit year in the current century window). Throws EConvertError
/// "'<text>' is not a valid date" on failure.
TDateTime StrToDate(const QString& text);
bool TryStrToDate(const QString& text, TDateTime& result);
/// A date, optionally followed by a time "hh:nn[:ss]".
TDateTime StrToDateTime(const QString& text);
bool TryStrToDateTime(const QString& text, TDateTime& result);

/// Decimal or "$"-hexadecimal integer, surrounding blanks allowed. Throws
/// EConvertError "'<text>' is not a valid integer value".
int StrToInt(const QString& text);
bool TryStrToInt(const QString& text, int& result);
QString IntToStr(std::int64_t value);
/// Shortest general form, 15 significant digits, the decimal separator in force.
QString FloatToStr(double value);

/// Removes leading and trailing characters up to U+0020 (blanks and controls).
QString Trim(const QString& text);
QString TrimLeft(const QString& text);
QString TrimRight(const QString& text);
/// Upper-cases the ASCII letters a to z only; every other character stays.
QString UpperCase(const QString& text);
/// Upper-cases every letter by the locale.
QString AnsiUpperCase(const QString& text);

} // namespace rtl
