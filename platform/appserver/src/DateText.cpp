/*
 * Converts between TDateTime values and ISO 8601 text. Formatting decodes the value into calendar
 * and clock parts; parsing checks digits and separators by position, turns the date into a day
 * number with daysFromEpoch and joins the clock part to it as a fraction of a day. The result is
 * written in the last step, so a refused text leaves the caller's variable as it was.
 */
#include "DateText.h"

#include <cmath>
#include <cstdio>

namespace appserver {

namespace {

// Days from 30 December 1899 to the given Gregorian date (civil-from-days in
// reverse); the date has been range-checked by the caller.
std::int64_t daysFromEpoch(int year, int month, int day) {
    // Years are counted from March, which puts the leap day at the end of the year, and grouped in
    // eras of 400 years (146097 days). For 1970-01-01: y = 1969, era = 4, yoe = 369, mp = 10, doy
    // = 306, doe = 135080, so unixDays = 584388 + 135080 - 719468 = 0 and the result is 25569.
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int mp = (month + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t unixDays = std::int64_t(era) * 146097 + doe - 719468;
    return unixDays + 25569; // 1970-01-01 is day 25569
}

bool digits(const char* p, int count, int& value) {
    value = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        value = value * 10 + (p[i] - '0');
    }
    return true;
}

} // namespace

QByteArray formatIsoDateTime(rtl::TDateTime value) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    rtl::DecodeDate(value, year, month, day);
    rtl::DecodeTime(value, hour, minute, second, msec);
    char buffer[32];
    int n = 0;
    if (msec != 0)
        n = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", year, month,
                          day, hour, minute, second, msec);
    else
        n = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day,
                          hour, minute, second);
    return QByteArray(buffer, n);
}

bool parseIsoDateTime(const char* text, std::size_t length, rtl::TDateTime& result) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (length < 10 || !digits(text, 4, year) || text[4] != '-' || !digits(text + 5, 2, month) ||
        text[7] != '-' || !digits(text + 8, 2, day))
        return false;
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > rtl::DaysInMonth(year, month))
        return false;
    double fraction = 0;
    std::size_t i = 10;
    if (i < length && (text[i] == ' ' || text[i] == 'T')) {
        // The length is tested before the digits are read, since the text need not end in a zero
        // byte. Hours and minutes come together: a bare "2024-05-01 08" is refused.
        if (length < i + 6 || !digits(text + i + 1, 2, hour) || text[i + 3] != ':' ||
            !digits(text + i + 4, 2, minute))
            return false;
        i += 6;
        if (i < length && text[i] == ':') {
            if (length < i + 3 || !digits(text + i + 1, 2, second))
                return false;
            i += 3;
            if (i < length && text[i] == '.') {
                double scale = 0.1;
                for (++i; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
                    fraction += (text[i] - '0') * scale;
                    scale /= 10;
                }
            }
        }
        if (hour > 23 || minute > 59 || second > 59)
            return false;
    }
    // What may follow is a time-zone suffix ("+00", "Z"), which the value ignores.
    if (i < length && text[i] != '+' && text[i] != '-' && text[i] != 'Z')
        return false;
    // Milliseconds are what a TDateTime keeps; rounding the fraction to them
    // makes values written by formatIsoDateTime read back identically.
    const double msec = std::round(fraction * 1000.0);
    const double time = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / 86400000.0;
    const auto days = double(daysFromEpoch(year, month, day));
    // Before day 0 a TDateTime keeps the time as a magnitude after a negative day, so it is
    // subtracted: 1899-12-29 06:00 is day -1 with 0.25, stored as -1.25 and not -0.75.
    result = rtl::TDateTime(days < 0 ? days - time : days + time);
    return true;
}

} // namespace appserver
