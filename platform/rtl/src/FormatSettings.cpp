#include "rtl/FormatSettings.h"

namespace rtl {

namespace {

QChar firstSeparator(const QString& pattern, QChar fallback) {
    for (const QChar c : pattern) {
        if (!c.isLetter() && c != QLatin1Char('\'') && !c.isSpace())
            return c;
    }
    return fallback;
}

// Qt writes minutes as "m"; the runtime's patterns write them as "n".
QString toRuntimeTimePattern(const QString& qtPattern) {
    QString out;
    for (const QChar c : qtPattern) {
        if (c == QLatin1Char('m'))
            out += QLatin1Char('n');
        else if (c == QLatin1Char('H'))
            out += QLatin1Char('h');
        else
            out += c;
    }
    return out;
}

// The runtime's short date is all digits: the date edits read back what they
// were given. A locale whose short date names the month or the day (the C
// locale's "d MMM yyyy") gets day, month and year in its order, as digits,
// separated by "/".
QString numericShortDate(const QString& pattern) {
    if (!pattern.contains(QLatin1String("MMM")) && !pattern.contains(QLatin1String("ddd")))
        return pattern;
    QString order;
    for (const QChar c : pattern) {
        const QChar l = c.toLower();
        if ((l == QLatin1Char('d') || l == QLatin1Char('m') || l == QLatin1Char('y')) &&
            !order.contains(l))
            order += l;
    }
    if (order.size() != 3)
        order = QStringLiteral("dmy");
    QStringList parts;
    for (const QChar part : order)
        parts << (part == QLatin1Char('d')   ? QStringLiteral("dd")
                  : part == QLatin1Char('m') ? QStringLiteral("MM")
                                             : QStringLiteral("yyyy"));
    return parts.join(QLatin1Char('/'));
}

FormatSettings& current() {
    static FormatSettings settings = FormatSettings::fromSystemLocale();
    return settings;
}

} // namespace

FormatSettings FormatSettings::fromLocale(const QLocale& locale) {
    FormatSettings s;
    s.shortDateFormat = numericShortDate(locale.dateFormat(QLocale::ShortFormat));
    s.dateSeparator = firstSeparator(s.shortDateFormat, QLatin1Char('/'));
    // Long time formats of some locales carry a time zone; the runtime's has none.
    s.longTimeFormat = toRuntimeTimePattern(QStringLiteral("HH:mm:ss"));
    s.timeSeparator = firstSeparator(locale.timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
    s.longTimeFormat.replace(QLatin1Char(':'), s.timeSeparator);
    for (int m = 1; m <= 12; ++m) {
        s.shortMonthNames << locale.monthName(m, QLocale::ShortFormat);
        s.longMonthNames << locale.monthName(m, QLocale::LongFormat);
    }
    // Qt numbers days from Monday (1) to Sunday (7); the runtime from Sunday.
    for (int d = 0; d < 7; ++d) {
        const int qtDay = d == 0 ? 7 : d;
        s.shortDayNames << locale.dayName(qtDay, QLocale::ShortFormat);
        s.longDayNames << locale.dayName(qtDay, QLocale::LongFormat);
    }
    const QString group = locale.groupSeparator();
    const QString decimal = locale.decimalPoint();
    s.thousandSeparator = group.isEmpty() ? QChar(QLatin1Char(',')) : group.front();
    s.decimalSeparator = decimal.isEmpty() ? QChar(QLatin1Char('.')) : decimal.front();
    return s;
}

const FormatSettings& formatSettings() {
    return current();
}

void setFormatSettings(const FormatSettings& settings) {
    current() = settings;
}

} // namespace rtl
