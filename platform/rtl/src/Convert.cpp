// Text conversions of the runtime: integers, floats and dates to and from text.
#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "rtl/FormatSettings.h"
#include "rtl/MessageValue.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace rtl {

namespace {

// Covers U+0000 to U+0020, so tabs and line breaks count as blank, while a no-break space (U+00A0)
// does not.
bool isBlankOrControl(QChar c) {
    return c.unicode() <= 0x20;
}

// The order in which day, month and year stand in the short date format.
std::vector<QChar> dateOrder(const QString& pattern) {
    // Letters are taken at their first appearance: "yyyy-mm-dd" gives y, m, d. Other characters
    // are ignored.
    std::vector<QChar> order;
    for (const QChar c : pattern) {
        const QChar l = c.toLower();
        if ((l == QLatin1Char('d') || l == QLatin1Char('m') || l == QLatin1Char('y')) &&
            std::find(order.begin(), order.end(), l) == order.end())
            order.push_back(l);
    }
    // A pattern that lacks one of the three letters falls back to day, month, year, so scanDate
    // can index three entries.
    if (order.size() != 3)
        order = {QLatin1Char('d'), QLatin1Char('m'), QLatin1Char('y')};
    return order;
}

// Two-digit years fall in the hundred years around today (fifty back, fifty on).
int expandYear(int year, int digits) {
    // Counts the digits as typed: "0026" stays the year 26, while "26" is expanded.
    if (digits > 2)
        return year;
    const int now = QDate::currentDate().year();
    int century = now / 100 * 100;
    int full = century + year;
    // With 2025 as the current year, 75 gives 2075 and stays, while 76 gives 2076, beyond 2075,
    // and becomes 1976. The other branch matters late in a century: in 2080, 20 gives 2020 and
    // becomes 2120.
    if (full > now + 50)
        full -= 100;
    else if (full <= now - 50)
        full += 100;
    return full;
}

// Reads "number sep number [sep number]" from position pos on; false when the
// text holds anything else.
bool readNumbers(const QString& text, int& pos, QChar separator, int maxCount,
                 std::vector<std::pair<int, int>>& numbers) {
    // Fewer than maxCount numbers still succeed. On return pos stands on the first character not
    // used, past any spaces, and the caller decides whether what follows is acceptable. pos and
    // numbers may have changed even when the result is false.
    while (pos < text.size() && text[pos] == QLatin1Char(' '))
        ++pos;
    while (int(numbers.size()) < maxCount) {
        int value = 0, digits = 0;
        // The limit of five digits keeps value at 99999 or less, so it cannot overflow. A sixth
        // digit stays unread.
        while (pos < text.size() && text[pos].isDigit() && digits < 5) {
            value = value * 10 + text[pos].digitValue();
            ++digits;
            ++pos;
        }
        // Also catches a separator with no number after it, as in "12/".
        if (digits == 0)
            return false;
        numbers.emplace_back(value, digits);
        while (pos < text.size() && text[pos] == QLatin1Char(' '))
            ++pos;
        // After the last number allowed a separator is left unread, so "1/2/2024/" fails later in
        // atEnd.
        if (pos < text.size() && text[pos] == separator && int(numbers.size()) < maxCount) {
            ++pos;
            while (pos < text.size() && text[pos] == QLatin1Char(' '))
                ++pos;
            continue;
        }
        break;
    }
    return true;
}

// Reads two or three numbers and leaves pos after them. In "12/5 10:30" the space ends the date,
// because the 1 after it is not the separator, and scanTime goes on from there.
bool scanDate(const QString& text, int& pos, TDateTime& result) {
    const FormatSettings& fs = formatSettings();
    std::vector<std::pair<int, int>> n;
    if (!readNumbers(text, pos, fs.dateSeparator, 3, n) || n.size() < 2)
        return false;
    const auto order = dateOrder(fs.shortDateFormat);
    int day = 0, month = 0, year = 0, yearDigits = 4;
    if (n.size() == 2) {
        // Day and month in their order; the year is the current one.
        int k = 0;
        // Skipping the year keeps the other two in the order of the format: "5/3" is 5 March under
        // d, m, y and 3 May under m, d, y.
        for (const QChar part : order) {
            if (part == QLatin1Char('y'))
                continue;
            (part == QLatin1Char('d') ? day : month) = n[k++].first;
        }
        year = QDate::currentDate().year();
    } else {
        for (std::size_t k = 0; k < 3; ++k) {
            if (order[k] == QLatin1Char('d'))
                day = n[k].first;
            else if (order[k] == QLatin1Char('m'))
                month = n[k].first;
            else {
                year = n[k].first;
                // The digit count is kept because the value alone cannot tell "26" from "0026".
                yearDigits = n[k].second;
            }
        }
        year = expandYear(year, yearDigits);
    }
    // Ranges are checked here, so 31/2 is refused.
    return TryEncodeDate(year, month, day, result);
}

// Minutes and seconds may be missing: "10" is 10:00:00. The result is a fraction of a day, below
// 1.
bool scanTime(const QString& text, int& pos, double& time) {
    const FormatSettings& fs = formatSettings();
    std::vector<std::pair<int, int>> n;
    if (!readNumbers(text, pos, fs.timeSeparator, 3, n) || n.empty())
        return false;
    int hour = n[0].first, minute = n.size() > 1 ? n[1].first : 0,
        second = n.size() > 2 ? n[2].first : 0;
    while (pos < text.size() && text[pos] == QLatin1Char(' '))
        ++pos;
    const QString rest = text.mid(pos).toUpper();
    if (rest.startsWith(QLatin1String("PM")) || rest.startsWith(QLatin1String("AM"))) {
        // With a marker the hour must be on the twelve-hour clock, so "0 AM" and "13 PM" are
        // refused. Then 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
        if (hour < 1 || hour > 12)
            return false;
        if (rest.startsWith(QLatin1String("PM")) && hour != 12)
            hour += 12;
        else if (rest.startsWith(QLatin1String("AM")) && hour == 12)
            hour = 0;
        // Steps over the marker so that the caller's atEnd sees just what follows it.
        pos += 2;
    }
    // No test for negatives is needed, since readNumbers accepts digits without a sign.
    if (hour > 23 || minute > 59 || second > 59)
        return false;
    // 10:30 is 37800 seconds, which gives 0.4375.
    time = ((hour * 60.0 + minute) * 60.0 + second) / 86400.0;
    return true;
}

// Takes pos by value, so the caller's position does not move. Trailing spaces pass, a tab does
// not.
bool atEnd(const QString& text, int pos) {
    while (pos < text.size() && text[pos] == QLatin1Char(' '))
        ++pos;
    return pos == text.size();
}

} // namespace

// A date followed by a time is refused here by atEnd. `result` is written on success alone.
bool TryStrToDate(const QString& text, TDateTime& result) {
    int pos = 0;
    TDateTime d;
    if (!scanDate(text, pos, d) || !atEnd(text, pos))
        return false;
    result = d;
    return true;
}

TDateTime StrToDate(const QString& text) {
    TDateTime d;
    if (!TryStrToDate(text, d))
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(MessageValue(text)));
    return d;
}

// The time is optional, and without one the value is midnight of that date. `result` stays as it
// was on failure.
bool TryStrToDateTime(const QString& text, TDateTime& result) {
    int pos = 0;
    TDateTime d;
    if (!scanDate(text, pos, d))
        return false;
    double time = 0;
    if (!atEnd(text, pos) && !scanTime(text, pos, time))
        return false;
    if (!atEnd(text, pos))
        return false;
    // Before day 0 the fraction grows away from zero: day -1 at 6:00 is -1.25, which datePart and
    // timeOfDay split back into -1 and 0.25.
    result = TDateTime(d.value() < 0 ? d.value() - time : d.value() + time);
    return true;
}

TDateTime StrToDateTime(const QString& text) {
    TDateTime d;
    if (!TryStrToDateTime(text, d))
        throw EConvertError(
            QStringLiteral("'%1' is not a valid date and time").arg(MessageValue(text)));
    return d;
}

// Accepts decimal, or hexadecimal after "$" or "0x": "$FF" is 255. A value outside the range of
// int fails, so "$FFFFFFFF" is refused and not read as -1. A minus before the prefix, as in
// "-$10", fails too.
bool TryStrToInt(const QString& text, int& result) {
    const QString t = Trim(text);
    bool ok = false;
    int v = 0;
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toInt(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toInt(&ok, 16);
    else
        v = t.toInt(&ok, 10);
    if (!ok)
        return false;
    result = v;
    return true;
}

int StrToInt(const QString& text) {
    int v = 0;
    if (!TryStrToInt(text, v))
        throw EConvertError(
            QStringLiteral("'%1' is not a valid integer value").arg(MessageValue(text)));
    return v;
}

QString IntToStr(std::int64_t value) {
    return QString::number(value);
}

QString FloatToStr(double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 comes out as "0.3". Very large or
    // small values get an exponent, rewritten below.
    QString s = QString::number(value, 'g', 15);
    const int e = s.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        // "1e+20" is written "1E20", "1e-07" "1E-7".
        QString mantissa = s.left(e);
        QString exponent = s.mid(e + 1);
        const bool negative = exponent.startsWith(QLatin1Char('-'));
        exponent.remove(0, exponent.startsWith(QLatin1Char('+')) || negative ? 1 : 0);
        // Stops at one digit, so the exponent cannot become empty.
        while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
            exponent.remove(0, 1);
        s = mantissa + QLatin1Char('E') + (negative ? QStringLiteral("-") : QString()) + exponent;
    }
    // QString::number writes a point whatever the locale, so the configured separator is put in
    // afterwards.
    const QChar dec = formatSettings().decimalSeparator;
    if (dec != QLatin1Char('.'))
        s.replace(QLatin1Char('.'), dec);
    return s;
}

QString Trim(const QString& text) {
    qsizetype b = 0, e = text.size();
    while (b < e && isBlankOrControl(text[b]))
        ++b;
    // Bounded by b, so a text of blanks alone ends with b equal to e and gives an empty string.
    while (e > b && isBlankOrControl(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

QString TrimLeft(const QString& text) {
    qsizetype b = 0;
    while (b < text.size() && isBlankOrControl(text[b]))
        ++b;
    return text.mid(b);
}

QString TrimRight(const QString& text) {
    qsizetype e = text.size();
    while (e > 0 && isBlankOrControl(text[e - 1]))
        --e;
    return text.left(e);
}

// Changes the letters a to z alone: "año" becomes "AñO". AnsiUpperCase follows Unicode and gives
// "AÑO".
QString UpperCase(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    }
    return out;
}

QString AnsiUpperCase(const QString& text) {
    return text.toUpper();
}

QString DateToStr(TDateTime value) {
    return FormatDateTime(formatSettings().shortDateFormat, value);
}

QString DateTimeToStr(TDateTime value) {
    QString s = DateToStr(value);
    // A value at exactly midnight is written as a date without a time.
    if (value.timeOfDay() != 0.0)
        s += QLatin1Char(' ') + FormatDateTime(formatSettings().longTimeFormat, value);
    return s;
}

} // namespace rtl
