#include "rtl/DateTime.h"

#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace rtl;

TEST(DateTime, DayZeroIsThirtiethOfDecember1899) {
    EXPECT_EQ(EncodeDate(1899, 12, 30).value(), 0.0);
    EXPECT_EQ(EncodeDate(1900, 1, 1).value(), 2.0);
    // A date the runtime's users know by heart: 1 January 2021 is 44197.
    EXPECT_EQ(EncodeDate(2021, 1, 1).value(), 44197.0);
}

TEST(DateTime, NegativeValuesKeepTheTimeOfDayForward) {
    // -1.25 is 29 December 1899 at 06:00, not 28 December at 18:00.
    const TDateTime t(-1.25);
    int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
    DecodeDate(t, y, m, d);
    DecodeTime(t, h, n, s, ms);
    EXPECT_EQ(QDate(y, m, d), QDate(1899, 12, 29));
    // The fraction is read without its sign: 0.25 of 24 hours is 6.
    EXPECT_EQ(h, 6);
    EXPECT_EQ(fromQDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))).value(), -1.25);
}

TEST(DateTime, MonthOfEveryDayAgreesWithTheCalendar) {
    // The month is computed without QDate; every day from 1600 to 2400, the
    // days before day zero among them, must still fall in QDate's month.
    const double from = fromQDate(QDate(1600, 1, 1)).value();
    const double to = fromQDate(QDate(2400, 12, 31)).value();
    for (double day = from; day <= to; ++day) {
        for (const double time : {0.0, 0.75}) {
            const TDateTime t(day < 0 ? day - time : day + time);
            ASSERT_EQ(MonthOf(t), toQDate(t).month()) << t.value();
        }
    }
}

TEST(DateTime, RoundTripsThroughQDateTime) {
    const QDateTime qt(QDate(2024, 2, 29), QTime(13, 45, 30, 250));
    const TDateTime t = fromQDateTime(qt);
    EXPECT_EQ(toQDateTime(t), qt);
    EXPECT_EQ(t.datePart(), EncodeDate(2024, 2, 29));
}

TEST(DateTime, EncodeRefusesDaysOutsideTheMonth) {
    // The limit depends on the year too: 29 February fails for 2021 but passes below for 2024, a
    // leap year.
    EXPECT_THROW(EncodeDate(2021, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
    EXPECT_THROW(EncodeDate(2021, 13, 1), EConvertError);
    EXPECT_NO_THROW(EncodeDate(2024, 2, 29));
}
