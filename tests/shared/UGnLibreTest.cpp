/*
 * Checks calendar arithmetic and text padding with tables of cases. A row holds the arguments and
 * the expected result, and a SCOPED_TRACE names the row that failed. Results are compared as date
 * values or, for sums of dates, as text cut to the minute. Refused input is checked by exception
 * type, with conversion errors kept apart from the general rtl::Exception. The tests share no
 * state, so their order does not matter.
 */
#include "shared/UGnLibre.h"

#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace UGnLibre;
using rtl::EncodeDate;
using rtl::EncodeTime;
using rtl::TDateTime;

namespace {

// Bare numbers rather than a date value, so that a row can hold month 13 or day 32.
struct Ymd {
    int year, month, day;
};

// Seconds are left out: two values within the same minute compare equal, and a failure prints
// readable dates.
QString shown(TDateTime t) {
    return rtl::toQDateTime(t).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

} // namespace

TEST(CodificarFechaValida, BringsTheMonthIntoTheYearAndCutsTheDay) {
    struct Case {
        int year, month, day;
        Ymd expected;
    };
    // Month 120 tests the carry at a multiple of 12. Dividing 120 by 12 would add ten years;
    // counting from zero, 119 is 9 years and 11 months, which gives December 2030.
    const Case cases[] = {
        {2021, 0, 15, {2020, 12, 15}},  // month 0 is December of the year before
        {2021, 13, 1, {2022, 1, 1}},    // 13 is January of the year after
        {2021, -13, 5, {2019, 11, 5}},  // -13 is November two years before
        {2021, -11, 5, {2020, 1, 5}},   // -11 is January of the year before
        {2021, 14, 31, {2022, 2, 28}},  // February of a common year
        {2024, 2, 30, {2024, 2, 29}},   // of a leap year
        {2100, 2, 30, {2100, 2, 28}},   // a century is no leap year ...
        {2000, 2, 31, {2000, 2, 29}},   // ... unless divisible by 400
        {2021, 4, 31, {2021, 4, 30}},   // 30-day months
        {2021, 11, 31, {2021, 11, 30}}, //
        {2021, 12, 31, {2021, 12, 31}}, // 31-day months keep the day
        {2021, 120, 10, {2030, 12, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        // The comparison is exact, so a time of day left in the result would fail the row.
        EXPECT_EQ(CodificarFechaValida(c.year, c.month, c.day),
                  EncodeDate(c.expected.year, c.expected.month, c.expected.day));
    }
}

TEST(CodificarFechaValida, DaysTheCutDoesNotCoverAndYearsOutOfRangeFail) {
    // Day 31 in February is cut to 28, but day 32 is refused. The year is judged after the month
    // has been carried: {9999, 13, 1} becomes January 10000 and {1, 0, 1} becomes December of year
    // 0, so both fail although the year passed in looks valid.
    const Ymd cases[] = {{2021, 2, 32}, {2021, 1, 0},  {2021, 6, 40}, {0, 5, 1},
                         {1, 0, 1},     {10000, 1, 1}, {9999, 13, 1}};
    for (const Ymd& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        EXPECT_THROW(CodificarFechaValida(c.year, c.month, c.day), rtl::EConvertError);
    }
}

// One year for each branch of the rule: divisible by 4, by 400, by 100 but not 400, and by none of
// them.
TEST(EsBisiesto, GregorianRule) {
    EXPECT_TRUE(EsBisiesto(2024));
    EXPECT_TRUE(EsBisiesto(2000));
    EXPECT_FALSE(EsBisiesto(2100));
    EXPECT_FALSE(EsBisiesto(2021));
}

TEST(SumaAFecha, MovesByEachUnit) {
    const TDateTime afternoon = EncodeTime(15, 30, 0, 0);
    struct Case {
        const char* what;
        int amount;
        // M is months, A or Y years, S weeks and D days, in either case.
        char16_t unit;
        TDateTime from;
        // One more day on top of the amount: 2021-12-31 plus one day plus the extra one is
        // 2022-01-02.
        bool addOneDay;
        TDateTime expected;
    };
    // Months keep the day number, cut to the length of the target month, and lose the time of day.
    // Weeks and days count days and keep the time: 40 days after 1 January 15:30 is 10 February
    // 15:30.
    const Case cases[] = {
        {"month into a shorter month", 1, u'M', EncodeDate(2021, 1, 31), false,
         EncodeDate(2021, 2, 28)},
        {"into a leap February", 1, u'M', EncodeDate(2024, 1, 31), false, EncodeDate(2024, 2, 29)},
        {"month back over the year", -1, u'M', EncodeDate(2021, 1, 15), false,
         EncodeDate(2020, 12, 15)},
        {"thirteen months", 13, u'm', EncodeDate(2021, 1, 15), false, EncodeDate(2022, 2, 15)},
        {"year from 29 February", 1, u'A', EncodeDate(2024, 2, 29), false, EncodeDate(2025, 2, 28)},
        {"year, letter Y", -2, u'y', EncodeDate(2024, 3, 1), false, EncodeDate(2022, 3, 1)},
        {"year, lower-case a", 1, u'a', EncodeDate(2021, 6, 1), false, EncodeDate(2022, 6, 1)},
        {"weeks keep the time", 2, u'S', EncodeDate(2021, 3, 1) + afternoon.value(), false,
         EncodeDate(2021, 3, 15) + afternoon.value()},
        {"lower-case s", -1, u's', EncodeDate(2021, 3, 1), false, EncodeDate(2021, 2, 22)},
        {"days keep the time", 40, u'd', EncodeDate(2021, 1, 1) + afternoon.value(), false,
         EncodeDate(2021, 2, 10) + afternoon.value()},
        {"a month drops the time", 1, u'M', EncodeDate(2021, 3, 1) + afternoon.value(), false,
         EncodeDate(2021, 4, 1)},
        {"zero months after the extra day", 0, u'M', EncodeDate(2021, 1, 31), true,
         EncodeDate(2021, 2, 1)},
        {"extra day, then days", 1, u'D', EncodeDate(2021, 12, 31), true, EncodeDate(2022, 1, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shown(SumaAFecha(c.amount, c.unit, c.from, c.addOneDay)), shown(c.expected));
    }
}

TEST(SumaAFecha, RefusesAnUnknownUnitAndYearsOutOfRange) {
    for (const char16_t unit : {u'X', u'h', u' ', u'Ñ'}) {
        SCOPED_TRACE(int(unit));
        try {
            SumaAFecha(1, unit, EncodeDate(2021, 1, 1), false);
            FAIL() << "no exception";
        } catch (const rtl::EConvertError&) {
            // This handler has to stand before the one for rtl::Exception, which would otherwise
            // take conversion errors too. FAIL() returns from the test body, so letters after the
            // first bad one are not tried.
            FAIL() << "a general exception, not a conversion error";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("Unidad de Tiempo inválida para la función SumaAFecha"));
        }
    }
    // 2021 - 2021 is year 0 and 9999 + 1 is year 10000. With a known unit the failure is a
    // conversion error, unlike the one for an unknown letter.
    EXPECT_THROW(SumaAFecha(-2021, u'A', EncodeDate(2021, 1, 1), false), rtl::EConvertError);
    EXPECT_THROW(SumaAFecha(1, u'Y', EncodeDate(9999, 6, 1), false), rtl::EConvertError);
}

TEST(PrimerYUltimoDiaMes, BoundsOfTheMonth) {
    struct Case {
        TDateTime date;
        TDateTime first, last;
    };
    // The 0.75 is 18:00 on that day; both bounds must come back without it, as they are compared
    // exactly.
    const Case cases[] = {
        {EncodeDate(2024, 2, 10), EncodeDate(2024, 2, 1), EncodeDate(2024, 2, 29)},
        {EncodeDate(2021, 12, 10) + 0.75, EncodeDate(2021, 12, 1), EncodeDate(2021, 12, 31)},
        {EncodeDate(2023, 2, 28), EncodeDate(2023, 2, 1), EncodeDate(2023, 2, 28)},
        {EncodeDate(2021, 1, 31), EncodeDate(2021, 1, 1), EncodeDate(2021, 1, 31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.date).toStdString());
        EXPECT_EQ(PrimerDiaMes(c.date), c.first);
        EXPECT_EQ(UltimoDiaMes(c.date), c.last);
    }
}

TEST(RellenarTexto, FillsCutsOrEmpties) {
    struct Case {
        int length;
        const char* text;
        // The same letter works differently in the two roles. As cutSide, u'D' drops characters at
        // the right end, ABCDE to ABC; as fillSide, it puts the text at the right with the fill
        // before it, 12 to 00012.
        char16_t cutSide, fill, fillSide;
        const char* expected;
    };
    // A side letter matters just when its step is needed: cutSide for a text that is too long,
    // fillSide for one that is too short. An unknown letter then gives an empty text, not an
    // exception.
    const Case cases[] = {
        {5, "12", u'D', u'0', u'D', "00012"},  // fill before: the text ends at the right
        {5, "12", u'D', u'0', u'I', "12000"},  // fill after
        {3, "ABCDE", u'D', u'0', u'D', "ABC"}, // cut keeps the first characters
        {3, "ABCDE", u'I', u'0', u'D', "CDE"}, // or the last
        {4, "", u'D', u'0', u'D', "0000"},
        {4, "ABCD", u'x', u'0', u'x', "ABCD"}, // already the length: sides do not matter
        {-1, "ABC", u'D', u'0', u'D', ""},     // negative length
        {-1, "", u'D', u'0', u'D', ""},
        {0, "ABC", u'D', u'0', u'D', ""},
        {3, "ABCDE", u'd', u'0', u'D', ""}, // side letters are exact: lower case gives nothing
        {5, "12", u'D', u'0', u'i', ""},
        {5, "12", u'D', u' ', u'D', "   12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " '" << c.text << "'");
        EXPECT_EQ(RellenarTexto(c.length, QString::fromUtf8(c.text), c.cutSide, c.fill, c.fillSide),
                  QString::fromUtf8(c.expected));
    }
}
