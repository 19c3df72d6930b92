// FormatDateTime: the runtime's date and time pictures.
#include "rtl/Format.h"
#include "rtl/FormatSettings.h"

namespace rtl {

namespace {

// Zeros are added on the left up to the width; a longer number is not cut.
QString pad(int value, int width) {
    return QString::number(value).rightJustified(width, u'0');
}

// The letter must be passed in lower case, as only the pattern's side is folded; "Dd" is thus a
// run of two.
int runLength(const QString& f, int i, QChar letter) {
    int n = 0;
    while (i + n < f.size() && f[i + n].toLower() == letter)
        ++n;
    return n;
}

// Declared ahead because it and the two helpers below call each other.
void append(QString& out, const QString& format, TDateTime value, int depth);

void appendShortDate(QString& out, TDateTime value, int depth) {
    // The depth grows by one with each nested pattern, which is what lets append stop a settings
    // pattern that leads back to itself.
    append(out, formatSettings().shortDateFormat, value, depth + 1);
}

void appendLongTime(QString& out, TDateTime value, int depth) {
    append(out, formatSettings().longTimeFormat, value, depth + 1);
}

void append(QString& out, const QString& f, TDateTime value, int depth) {
    // The caller's format runs at depth 0, so two levels of nested patterns are written and a
    // third adds nothing.
    if (depth > 2)
        return; // a settings pattern that refers to itself
    const FormatSettings& fs = formatSettings();
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, msec);
    // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0 and leaves the others,
    // which gives the index into the day names.
    const int dayOfWeek = toQDate(value).dayOfWeek() % 7; // 0 = Sunday
    // Tells the two meanings of "m" apart. It belongs to this call, so an hour written by a nested
    // pattern does not set it here.
    bool afterHour = false;

    for (int i = 0; i < f.size();) {
        const QChar c = f[i];
        const QChar l = c.toLower();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = f.indexOf(c, i + 1);
            // An unclosed quote runs to the end of the pattern; i then lands past the end and the
            // loop stops.
            const int stop = end < 0 ? f.size() : end;
            out += f.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (c == QLatin1Char('/')) {
            out += fs.dateSeparator;
            ++i;
            continue;
        }
        if (c == QLatin1Char(':')) {
            out += fs.timeSeparator;
            ++i;
            continue;
        }
        // Must be tested before the single letters, or the "m" in "am/pm" would be written as a
        // month and the slash as the date separator.
        if (f.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            const QString marker = hour < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            // The first letter's case decides for the whole marker, so "AM/PM" writes "PM" and
            // "am/pm" writes "pm".
            out += f[i].isUpper() ? marker.toUpper() : marker;
            i += 5;
            continue;
        }
        if (f.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            out += QLatin1Char(hour < 12 ? 'a' : 'p');
            i += 3;
            continue;
        }
        const int n = runLength(f, i, l);
        if (l == QLatin1Char('c')) {
            appendShortDate(out, value, depth);
            // As in DateTimeToStr, midnight leaves the time out together with the blank before it.
            if (value.timeOfDay() != 0.0) {
                out += QLatin1Char(' ');
                appendLongTime(out, value, depth);
            }
            // Steps over one letter, not the run, so each "c" writes the value again.
            i += 1;
            continue;
        }
        if (l == QLatin1Char('d')) {
            if (n == 1)
                out += QString::number(day);
            else if (n == 2)
                out += pad(day, 2);
            else if (n == 3)
                out += fs.shortDayNames.value(dayOfWeek);
            else if (n == 4)
                out += fs.longDayNames.value(dayOfWeek);
            else
                appendShortDate(out, value, depth);
            i += n;
            afterHour = false;
            continue;
        }
        if (l == QLatin1Char('m')) {
            // In "dd/mm hh:mm" the first "mm" is the month and the second the minutes, because an
            // hour came before it. Only a run of "d" or "m" clears the flag; separators and quoted
            // text leave it set. Three or more letters are a month name in either case.
            if (afterHour && n <= 2) {
                out += n == 1 ? QString::number(minute) : pad(minute, 2);
            } else if (n == 1) {
                out += QString::number(month);
            } else if (n == 2) {
                out += pad(month, 2);
            } else if (n == 3) {
                out += fs.shortMonthNames.value(month - 1);
            } else {
                out += fs.longMonthNames.value(month - 1);
            }
            i += n;
            afterHour = false;
            continue;
        }
        if (l == QLatin1Char('y')) {
            // For 2005, one or two letters give "05" and three or more "2005".
            out += n <= 2 ? pad(year % 100, 2) : pad(year, 4);
            i += n;
            continue;
        }
        if (l == QLatin1Char('h')) {
            out += n == 1 ? QString::number(hour) : pad(hour, 2);
            i += n;
            afterHour = true;
            continue;
        }
        // Minutes without regard to what came before, unlike "m".
        if (l == QLatin1Char('n')) {
            out += n == 1 ? QString::number(minute) : pad(minute, 2);
            i += n;
            continue;
        }
        if (l == QLatin1Char('s')) {
            out += n == 1 ? QString::number(second) : pad(second, 2);
            i += n;
            continue;
        }
        if (l == QLatin1Char('z')) {
            // 7 ms is written "007" with three letters and "7" with fewer.
            out += n >= 3 ? pad(msec, 3) : QString::number(msec);
            i += n;
            continue;
        }
        if (l == QLatin1Char('t')) {
            if (n >= 2)
                appendLongTime(out, value, depth);
            else
                append(out, QStringLiteral("hh:nn"), value, depth + 1);
            i += n;
            continue;
        }
        // Anything that is no directive is copied as it stands, such as blanks, commas and points.
        out += c;
        ++i;
    }
}

} // namespace

// Starts at depth 0, which leaves room for the patterns of the settings to be nested inside the
// caller's.
QString FormatDateTime(const QString& format, TDateTime value) {
    QString out;
    append(out, format, value, 0);
    return out;
}

} // namespace rtl
