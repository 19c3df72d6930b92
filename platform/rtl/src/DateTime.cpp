/*
 * Represents a moment as a double: the whole part counts days from day 0 and the fraction is the
 * time of day. Encoding checks its ranges and then builds the number, while decoding goes back
 * through QDate for the calendar part and through milliseconds for the time. Before day 0 the
 * fraction grows away from zero, so the splitting, decoding and Qt conversions here all truncate
 * toward zero and take the fraction without its sign.
 */
#include "rtl/DateTime.h"

#include "rtl/Exceptions.h"

#include <cmath>

namespace rtl {

namespace {

// Julian day number of 30 December 1899, day 0 of TDateTime.
constexpr qint64 kEpochJulianDay = 2415019;
constexpr double kMsecPerDay = 86400000.0;

} // namespace

// Truncates and does not floor: -1.25 belongs to day -1, where floor would give -2.
TDateTime TDateTime::datePart() const {
    return TDateTime(std::trunc(value_));
}

double TDateTime::timeOfDay() const {
    double whole = 0;
    return std::fabs(std::modf(value_, &whole));
}

bool IsLeapYear(int year) {
    // 1900 is not a leap year, 2000 is.
    return (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Guards the table index. The 0 also makes such a month fail in a comparison with a day.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Leaves `result` untouched on failure. 1 January 1900 encodes as 2.
bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month))
        return false;
    result = TDateTime(double(QDate(year, month, day).toJulianDay() - kEpochJulianDay));
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime result;
    if (!TryEncodeDate(year, month, day, result))
        throw EConvertError(QStringLiteral("Fecha no válida: año %1, mes %2, día %3 (los años van "
                                           "de 1 a 9999, los meses de 1 a 12 y los días hasta el "
                                           "último del mes)")
                                .arg(year)
                                .arg(month)
                                .arg(day));
    return result;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        msec < 0 || msec > 999)
        throw EConvertError(QStringLiteral("Hora no válida: %1:%2:%3.%4")
                                .arg(hour)
                                .arg(minute)
                                .arg(second)
                                .arg(msec));
    // 6:00 gives 0.25. The largest input, 23:59:59.999, stays below 1.
    return TDateTime((((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / kMsecPerDay);
}

void DecodeDate(TDateTime date, int& year, int& month, int& day) {
    const QDate d = toQDate(date);
    year = d.year();
    month = d.month();
    day = d.day();
}

void DecodeTime(TDateTime date, int& hour, int& minute, int& second, int& msec) {
    // Rounds because most times have no exact binary fraction, and truncating could lose a
    // millisecond.
    auto ms = qint64(std::llround(date.timeOfDay() * kMsecPerDay));
    // A fraction within half a millisecond of midnight rounds up to a full day, which would decode
    // as hour 24. The date is decoded separately and does not advance, so the time is held at
    // 23:59:59.999.
    if (ms >= qint64(kMsecPerDay))
        ms = qint64(kMsecPerDay) - 1;
    hour = int(ms / 3600000);
    minute = int(ms / 60000 % 60);
    second = int(ms / 1000 % 60);
    msec = int(ms % 1000);
}

int YearOf(TDateTime date) {
    return toQDate(date).year();
}
int MonthOf(TDateTime date) {
    return toQDate(date).month();
}
int DayOf(TDateTime date) {
    return toQDate(date).day();
}

TDateTime Date() {
    return fromQDate(QDate::currentDate());
}
TDateTime Now() {
    return fromQDateTime(QDateTime::currentDateTime());
}

QDate toQDate(TDateTime date) {
    // -1.25 gives 29 December 1899, the same day as datePart.
    return QDate::fromJulianDay(kEpochJulianDay + qint64(std::trunc(date.value())));
}

QDateTime toQDateTime(TDateTime date) {
    int h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(date, h, m, s, ms);
    return QDateTime(toQDate(date), QTime(h, m, s, ms));
}

TDateTime fromQDate(const QDate& date) {
    // An invalid QDate gives a default TDateTime and no error.
    if (!date.isValid())
        return TDateTime();
    return TDateTime(double(date.toJulianDay() - kEpochJulianDay));
}

TDateTime fromQDateTime(const QDateTime& dateTime) {
    if (!dateTime.isValid())
        return TDateTime();
    const double days = fromQDate(dateTime.date()).value();
    const double time = dateTime.time().msecsSinceStartOfDay() / kMsecPerDay;
    // Before day 0 the time still counts forward from the day's midnight.
    return TDateTime(days < 0 ? days - time : days + time);
}

} // namespace rtl
