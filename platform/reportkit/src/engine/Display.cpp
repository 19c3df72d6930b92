/*
 * Renders a value in two ways: as the text printed in a cell, and as the number format with which
 * a spreadsheet shows that value. Both paths switch on the kind of display format and, for a date
 * without one, fall back to the runtime's format settings, so a change to one usually needs its
 * match in the other.
 */
#include "Display.h"

#include "rtl/Format.h"
#include "rtl/FormatSettings.h"

#include <cmath>

namespace reportkit {

using rtl::Variant;
using rtl::VarType;

namespace {

// A date counts days, with the time as the fraction: 0.75 is a time alone, 45000.75 a date with a
// time. Exactly 0 is excluded and is treated as a date.
bool isTimeOnly(const Variant& v) {
    const double d = v.toDouble();
    return v.type() == VarType::Date && std::floor(d) == 0.0 && d != 0.0;
}

// The runtime's date letters in a spreadsheet's: minutes are "n" there, "m" here.
QString spreadsheetDateFormat(const QString& pattern) {
    QString out;
    const QString p = pattern;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        // Quoted text skips the letter mapping and comes out in double quotes. A missing closing
        // quote takes in the rest of the pattern. The loop's own step then moves past the closing
        // quote.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype close = p.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? p.size() : close;
            out += QLatin1Char('"') + p.mid(i + 1, end - i - 1) + QLatin1Char('"');
            i = end;
            continue;
        }
        // Each z becomes one 0, so "ss.zzz" turns into "ss.000".
        if (c.toLower() == QLatin1Char('n'))
            out += QLatin1Char('m');
        else if (c.toLower() == QLatin1Char('c'))
            out += spreadsheetDateFormat(rtl::formatSettings().shortDateFormat) +
                   QStringLiteral(" hh:mm:ss");
        else if (c.toLower() == QLatin1Char('z'))
            out += QLatin1Char('0');
        else
            out += c.toLower();
    }
    return out;
}

} // namespace

QString displayText(const Variant& value, const DisplayFormat& format) {
    if (value.isEmptyOrNull())
        return QString();
    // Returns before the switch, so a numeric or date pattern is never applied to texts, booleans
    // or blobs.
    if (value.isString() || value.type() == VarType::Boolean || value.type() == VarType::Blob)
        return value.toString();
    switch (format.kind) {
    case DisplayFormat::Kind::Format:
        return rtl::Format(format.pattern, {value});
    case DisplayFormat::Kind::FormatFloat:
        return rtl::FormatFloat(format.pattern, value.toDouble());
    case DisplayFormat::Kind::FormatDateTime:
        return rtl::FormatDateTime(format.pattern, value.toDateTime());
    case DisplayFormat::Kind::None:
        break;
    }
    if (isTimeOnly(value))
        return rtl::FormatDateTime(rtl::formatSettings().longTimeFormat, value.toDateTime());
    return value.toString();
}

bool isSpreadsheetNumber(const Variant& value) {
    return value.isNumeric() || value.type() == VarType::Date;
}

QString spreadsheetFormat(const DisplayFormat& format, const Variant& value) {
    switch (format.kind) {
    case DisplayFormat::Kind::Format: {
        // "%[index:][-][width][.precision]type"
        const QString p = format.pattern;
        const qsizetype percent = p.indexOf(QLatin1Char('%'));
        if (percent < 0)
            return QString();
        qsizetype i = percent + 1;
        int precision = -1;
        // Steps over index, sign and width, which leave no trace in the result: "%2.2n" skips the
        // first 2, reads precision 2 and ends as "#,##0.00".
        while (i < p.size() &&
               (p[i].isDigit() || p[i] == QLatin1Char(':') || p[i] == QLatin1Char('-')))
            ++i;
        if (i < p.size() && p[i] == QLatin1Char('.')) {
            ++i;
            precision = 0;
            while (i < p.size() && p[i].isDigit())
                precision = precision * 10 + p[i++].digitValue();
        }
        if (i >= p.size())
            return QString();
        const QChar type = p[i].toLower();
        // Without a precision two decimals are assumed; an explicit 0 drops the point too, so
        // "%.0f" gives "0".
        const int decimals = precision < 0 ? 2 : precision;
        const QString fraction =
            decimals > 0 ? QLatin1Char('.') + QString(decimals, QLatin1Char('0')) : QString();
        if (type == QLatin1Char('n') || type == QLatin1Char('m'))
            return QStringLiteral("#,##0") + fraction;
        if (type == QLatin1Char('f'))
            return QStringLiteral("0") + fraction;
        if (type == QLatin1Char('d'))
            return QStringLiteral("0");
        if (type == QLatin1Char('e'))
            return QStringLiteral("0") + fraction + QStringLiteral("E+00");
        return QString();
    }
    case DisplayFormat::Kind::FormatFloat:
        return format.pattern;
    case DisplayFormat::Kind::FormatDateTime:
        return spreadsheetDateFormat(format.pattern);
    case DisplayFormat::Kind::None:
        break;
    }
    if (value.type() == VarType::Date) {
        if (isTimeOnly(value))
            return spreadsheetDateFormat(rtl::formatSettings().longTimeFormat);
        const double d = value.toDouble();
        QString f = spreadsheetDateFormat(rtl::formatSettings().shortDateFormat);
        // Midnight has no fraction, so such a date shows without a time.
        if (d != std::floor(d))
            f += QStringLiteral(" hh:mm:ss");
        return f;
    }
    return QString();
}

} // namespace reportkit
