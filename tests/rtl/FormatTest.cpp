/*
 * Checks how numbers, dates and text are formatted and read back. The functions under test take
 * their separators and date order from the installed format settings, not from an argument, so the
 * fixture installs Spanish-style ones before each test and the system's afterwards. Some tests
 * install other settings midway and rely on that cleanup.
 */
#include "rtl/Format.h"

#include "TestLocale.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {

class FormatTest : public ::testing::Test {
protected:
    void SetUp() override { setFormatSettings(spanishSettings()); }
    // Without this, tests that run later in the same process would inherit the separators set
    // here.
    void TearDown() override { setFormatSettings(FormatSettings::fromSystemLocale()); }
};

struct FloatCase {
    const char* picture;
    double value;
    const char* expected;
};

} // namespace

TEST_F(FormatTest, FormatFloatPictures) {
    // Pictures use the comma and the point whatever the locale; the output takes the installed
    // separators. So 1234567.891 under "#,##0.00" rounds to two decimals and prints 1.234.567,89.
    // Semicolons split a picture by sign: the second section serves negatives and supplies its own
    // marking, so -3.5 prints (3,50) with no minus, and the third serves zero.
    const FloatCase cases[] = {
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"#,##0.00", 0.5, "0,50"},
        {"#,##0.00", -1500, "-1.500,00"},
        // Without a zero before the point an amount below 1 shows no integer digit.
        {"#,##.00", 0.5, ",50"},
        {"#,##.00", 2500000.456, "2.500.000,46"},
        {"###,##0.00", 0, "0,00"},
        {"##,##0.00", 12.3, "12,30"},
        {"0.##", 1.5, "1,5"},
        {"0.##", 2, "2"},
        {"0000", 45, "0045"},
        // A negative value that rounds to zero shows no sign.
        {"#,##0.00", -0.001, "0,00"},
        {"0.00;(0.00)", -3.5, "(3,50)"},
        {"0.00;;cero", 0, "cero"},
        {"0.00E+00", 12345, "1,23E+04"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(FormatFloat(QString::fromLatin1(c.picture), c.value),
                  QString::fromUtf8(c.expected));
    }
}

TEST_F(FormatTest, FormatDirectives) {
    // With no precision given, %n shows two decimals.
    EXPECT_EQ(Format(QStringLiteral("%n"), {1234.5}), QStringLiteral("1.234,50"));
    EXPECT_EQ(Format(QStringLiteral("%2.2n"), {-987654.321}), QStringLiteral("-987.654,32"));
    EXPECT_EQ(Format(QStringLiteral("%2.2n"), {0}), QStringLiteral("0,00"));
    EXPECT_EQ(Format(QStringLiteral("No se ha asignado el parámetro %d de la consulta %s"),
                     {1, QStringLiteral("QryNmParco")}),
              QStringLiteral("No se ha asignado el parámetro 1 de la consulta QryNmParco"));
    // A width pads with blanks on the left, a minus sign moves them to the right, and a precision
    // on %d pads with zeros: 42 becomes three blanks and 42, and 7 becomes 007.
    EXPECT_EQ(Format(QStringLiteral("[%5d|%-4s|%.3d]"), {42, QStringLiteral("ab"), 7}),
              QStringLiteral("[   42|ab  |007]"));
    // 12.25 is exact in binary, so this is a true tie: it goes up to 12,3, where rounding half to
    // even would give 12,2.
    EXPECT_EQ(Format(QStringLiteral("%.1f%%"), {12.25}), QStringLiteral("12,3%"));
    EXPECT_THROW(Format(QStringLiteral("%d"), {QStringLiteral("x")}), EConvertError);
    EXPECT_THROW(Format(QStringLiteral("%s %s"), {QStringLiteral("x")}), EConvertError);
}

TEST_F(FormatTest, FormatDateTimePictures) {
    const TDateTime t = EncodeDate(2021, 1, 5) + EncodeTime(14, 7, 9, 0).value();
    EXPECT_EQ(FormatDateTime(QStringLiteral("DD/MM/YYYY"), t), QStringLiteral("05/01/2021"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("YY"), t), QStringLiteral("21"));
    // After hh, mm means minutes: the month would have given 14:01.
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh:mm"), t), QStringLiteral("14:07"));
    // The quotes keep the d of "de" from being read as a day. Month names are indexed from 0, so
    // January is entry 0.
    EXPECT_EQ(FormatDateTime(QStringLiteral("d 'de' mmmm"), t),
              QStringLiteral("5 de ") + formatSettings().longMonthNames[0]);
    EXPECT_EQ(DateToStr(t), QStringLiteral("05/01/2021"));
    EXPECT_EQ(DateTimeToStr(t), QStringLiteral("05/01/2021 14:07:09"));
    // A value at midnight prints without its time.
    EXPECT_EQ(DateTimeToStr(t.datePart()), QStringLiteral("05/01/2021"));
}

TEST_F(FormatTest, StrToDateReadsTheShortDateOrder) {
    EXPECT_EQ(StrToDate(QStringLiteral("31/01/2021")), EncodeDate(2021, 1, 31));
    // Blanks around the date and single digits are accepted; the day still comes first, so this is
    // 1 February.
    EXPECT_EQ(StrToDate(QStringLiteral(" 1/2/2024 ")), EncodeDate(2024, 2, 1));
    EXPECT_THROW(StrToDate(QStringLiteral("31/02/2021")), EConvertError);
    EXPECT_THROW(StrToDate(QString()), EConvertError);
    EXPECT_THROW(StrToDate(QStringLiteral("hoy")), EConvertError);
    // Seconds left out count as zero.
    EXPECT_EQ(StrToDateTime(QStringLiteral("05/01/2021 14:07")),
              EncodeDate(2021, 1, 5) + EncodeTime(14, 7, 0, 0).value());

    setFormatSettings(englishSettings());
    EXPECT_EQ(StrToDate(QStringLiteral("1/31/2021")), EncodeDate(2021, 1, 31));
}

TEST_F(FormatTest, ShortDateOfALocaleThatNamesTheMonthReadsBack) {
    // The C locale writes its short date "1 Mar 2024"; the date edits could
    // not read back the dates they were given. The runtime's short date is
    // digits in the locale's order.
    struct Case {
        QLocale locale;
        const char* format;
    };
    const Case cases[] = {
        {QLocale::c(), "dd/MM/yyyy"},
        {QLocale(QLocale::Spanish, QLocale::Colombia),
         nullptr}, // numeric already: the locale's own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        const FormatSettings fs = FormatSettings::fromLocale(c.locale);
        if (c.format)
            EXPECT_EQ(fs.shortDateFormat, QString::fromUtf8(c.format));
        else
            EXPECT_EQ(fs.shortDateFormat, c.locale.dateFormat(QLocale::ShortFormat));
        // Must come before the next line, since DateToStr and StrToDate both use the installed
        // settings. 1 March would come back as 3 January if day and month were swapped between
        // them.
        setFormatSettings(fs);
        EXPECT_EQ(StrToDate(DateToStr(EncodeDate(2024, 3, 1))), EncodeDate(2024, 3, 1));
    }
}

TEST_F(FormatTest, IntegerAndTextHelpers) {
    EXPECT_EQ(StrToInt(QStringLiteral(" 800 ")), 800);
    // A leading $ marks hexadecimal: 15 * 16 + 15 is 255.
    EXPECT_EQ(StrToInt(QStringLiteral("$FF")), 255);
    EXPECT_THROW(StrToInt(QStringLiteral("8x")), EConvertError);
    EXPECT_THROW(StrToInt(QString()), EConvertError);
    EXPECT_EQ(Trim(QStringLiteral("\t a b \r\n")), QStringLiteral("a b"));
    // Only the unaccented letters change; ó stays as it is.
    EXPECT_EQ(UpperCase(QStringLiteral("nómina")), QStringLiteral("NóMINA"));
    EXPECT_EQ(FloatToStr(1234.5), QStringLiteral("1234,5"));
    EXPECT_EQ(FloatToStr(1e20), QStringLiteral("1E20"));
}
