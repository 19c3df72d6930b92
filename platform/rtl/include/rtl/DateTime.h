#pragma once
// TDateTime: a double counting days since 30 December 1899, the fraction being
// the time of day. Negative values count back from that day, the fraction
// still being the time of day (-1.25 is 29 December 1899, 06:00).

#include <QDate>
#include <QDateTime>

#include <compare>

namespace rtl {

class TDateTime {
public:
    constexpr TDateTime() = default;
    constexpr explicit TDateTime(double days)
        : value_(days) {}

    constexpr double value() const { return value_; }

    /// The whole days part (the date without its time).
    TDateTime datePart() const;
    /// Time of day as a fraction of a day, 0 <= t < 1.
    double timeOfDay() const;

    constexpr TDateTime operator+(double days) const { return TDateTime(value_ + days); }
    constexpr TDateTime operator-(double days) const { return TDateTime(value_ - days); }
    constexpr double operator-(TDateTime other) const { return value_ - other.value_; }
    constexpr auto operator<=>(const TDateTime&) const = default;

private:
    double value_ = 0.0;
};

/// Gregorian leap year.
bool IsLeapYear(int year);
/// Days of the month (1 to 12) of the year.
int DaysInMonth(int year, int month);

/// Encodes a calendar date (time 0). Throws EConvertError for a year outside
/// 1..9999, a month outside 1..12 or a day outside the month.
TDateTime EncodeDate(int year, int month, int day);
/// As EncodeDate, false instead of the exception.
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
/// Encodes a time of day as a fraction; throws EConvertError when out of range.
TDateTime EncodeTime(int hour, int minute, int second, int msec);
void DecodeDate(TDateTime date, int& year, int& month, int& day);
void DecodeTime(TDateTime date, int& hour, int& minute, int& second, int& msec);

int YearOf(TDateTime date);
int MonthOf(TDateTime date);
int DayOf(TDateTime date);

/// Today at 00:00, local time.
TDateTime Date();
/// The current local date and time.
TDateTime Now();

QDate toQDate(TDateTime date);
QDateTime toQDateTime(TDateTime date);
TDateTime fromQDate(const QDate& date);
/// Local wall-clock value of the QDateTime; an invalid one gives 0.
TDateTime fromQDateTime(const QDateTime& dateTime);

} // namespace rtl
