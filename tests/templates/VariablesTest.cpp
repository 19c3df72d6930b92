// The get-value handler of the templates: the names it answers, exactly and
// with letter case, and what it leaves alone.
#include "TemplateData.h"
#include "report/templates/VariablesPlantilla.h"

#include <gtest/gtest.h>

using namespace Plantillas;
using rtl::Variant;

namespace {

// The handler writes its answer into the variant it is given. Because `start` is a copy, the
// caller's marker stays as it was, and the result is either the answer or the start value
// untouched.
Variant ask(const QString& name, const TValoresPlantilla& v, Variant start = Variant()) {
    frxRptAgrCcosGetValue(name, start, v);
    return start;
}

} // namespace

TEST(Variables, MonthHeadingsRunFromTheStartMonthOverTheYearEnd) {
    fixture::LocaleScope locale;
    const TValoresPlantilla v = fixture::valores(1); // 15/11/2020 to 31/01/2021
    const char16_t* expected[] = {u"NOV\r20", u"DIC\r20", u"ENE\r21", u"FEB\r21",
                                  u"MAR\r21", u"ABR\r21", u"MAY\r21", u"JUN\r21",
                                  u"JUL\r21", u"AGO\r21", u"SEP\r21", u"OCT\r21"};
    // Names count from 1 and the array from 0, so k = 3 is two months after November 2020 and must
    // read ENE with year 21. The twelve headings run on to October 2021, past the report's end
    // date.
    for (int k = 1; k <= 12; ++k) {
        SCOPED_TRACE(k);
        const Variant value = ask(QStringLiteral("gStMes%1").arg(k), v);
        EXPECT_TRUE(value.isString());
        EXPECT_EQ(value.toString(), QString::fromUtf16(expected[k - 1]));
    }
}

TEST(Variables, ColumnsAfterDecember9999HaveNoHeading) {
    // No date names the months after December 9999: the headings of the
    // columns after it failed with "Invalid argument to date encode". Those
    // columns hold no amounts, as the period ends before them.
    fixture::LocaleScope locale;
    TValoresPlantilla v = fixture::valores(1);
    v.gDtFecInic = rtl::EncodeDate(9999, 11, 20);
    v.gDtFecFina = rtl::EncodeDate(9999, 12, 31);
    EXPECT_EQ(ask(QStringLiteral("gStMes1"), v).toString(), QStringLiteral("NOV\r99"));
    EXPECT_EQ(ask(QStringLiteral("gStMes2"), v).toString(), QStringLiteral("DIC\r99"));
    for (int k = 3; k <= 12; ++k) {
        SCOPED_TRACE(k);
        const Variant value = ask(QStringLiteral("gStMes%1").arg(k), v);
        EXPECT_TRUE(value.isString());
        EXPECT_EQ(value.toString(), QString());
    }
}

TEST(Variables, TheDayOfTheStartPlaysNoPartAndOnlyAToZAreUpperCased) {
    fixture::LocaleScope locale;
    rtl::FormatSettings s = rtl::formatSettings();
    s.shortMonthNames[0] = QStringLiteral("ené."); // a letter beyond a to z stays as it is
    // This replaces the settings that the locale scope installed. The scope's destructor still
    // restores those in force before the test, so nothing has to be undone here.
    rtl::setFormatSettings(s);
    TValoresPlantilla v = fixture::valores(1);
    // The 31st is the hard case: February 2021 has 28 days, so a month step that carried the day
    // along could land in March, yet the second heading must be FEB.
    v.gDtFecInic = rtl::EncodeDate(2021, 1, 31);
    EXPECT_EQ(ask(QStringLiteral("gStMes1"), v).toString(), QStringLiteral("EN\u00e9.\r21"));
    EXPECT_EQ(ask(QStringLiteral("gStMes2"), v).toString(), QStringLiteral("FEB\r21"));
}

TEST(Variables, NamesThatAreNotExactlyAVariableLeaveTheValueAsItCame) {
    const TValoresPlantilla v = fixture::valores(1);
    // A text that is not empty tells a handler that left the value alone from one that cleared it.
    const Variant marker(QStringLiteral("sin tocar"));
    // Near misses of real names: wrong letter case, month numbers just outside 1 to 12, a leading
    // zero, surrounding blanks and a longer name, then an expression and the empty name.
    for (const char16_t* name :
         {u"gstmes1", u"GSTMES1", u"gStMes13", u"gStMes0", u"gStMes01", u" gStMes1", u"gStMes1 ",
          u"gStDescripcionX", u"gdtfecinic", u"SUM(<CdsAgrCcos.\"VAL_ACU1\">)", u""}) {
        SCOPED_TRACE(QString::fromUtf16(name).toStdString());
        const Variant value = ask(QString::fromUtf16(name), v, marker);
        EXPECT_EQ(value.toString(), marker.toString());
    }
}

TEST(Variables, DescriptionFollowsTheGroupingIndex) {
    const struct {
        int index;
        const char16_t* text; // nullptr: the value is left as it came
    } cases[] = {
        {0, u"Reporte Agrupamiento Estándar"},
        {1, u"Reporte Agrupado por Centro de Costos"},
        {2, u"Reporte Agrupado por Cargo"},
        {3, u"Reporte Agrupado por Niveles de Cargo"}, // plural, unlike the choice's caption
        {4, u"Reporte Agrupado por Cargos Relacionados"},
        {5, nullptr},
        {-1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        TValoresPlantilla v = fixture::valores(c.index);
        // The start value defaults to an empty variant, so for 5 and -1 a result that is still
        // empty shows that no description was written.
        const Variant value = ask(QStringLiteral("gStDescripcion"), v);
        if (c.text)
            EXPECT_EQ(value.toString(), QString::fromUtf16(c.text));
        else
            EXPECT_TRUE(value.isEmpty());
    }
}

TEST(Variables, TheOtherNamesGiveTheirValuesWithTheirTypes) {
    TValoresPlantilla v = fixture::valores(2);
    // Set by hand because `valores` copies the format of the current locale, and this test
    // installs no locale of its own.
    v.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    v.gBoIncCarg = true;
    const Variant inicio = ask(QStringLiteral("gDtFecInic"), v);
    EXPECT_EQ(inicio.type(), rtl::VarType::Date); // a date, not its text
    EXPECT_EQ(inicio.toDateTime(), rtl::EncodeDate(2020, 11, 15));
    EXPECT_EQ(ask(QStringLiteral("gDtFecFina"), v).toDateTime(), rtl::EncodeDate(2021, 1, 31));
    EXPECT_EQ(ask(QStringLiteral("gStTablaOrigen"), v).toString(), QStringLiteral("Acumulados"));
    EXPECT_EQ(ask(QStringLiteral("gStCodUsua"), v).toString(), QStringLiteral("JPEREZ"));
    EXPECT_EQ(ask(QStringLiteral("gStNomProg"), v).toString(), QStringLiteral("QNmVOsEL"));
    EXPECT_EQ(ask(QStringLiteral("gStDateFormat"), v).toString(), QStringLiteral("dd/MM/yyyy"));
    const Variant cargo = ask(QStringLiteral("gBoIncCarg"), v);
    EXPECT_EQ(cargo.type(), rtl::VarType::Boolean);
    EXPECT_TRUE(cargo.toBool());
    // No signature file chosen: an empty text, not a value left alone.
    const Variant firma = ask(QStringLiteral("gStDirFirm"), v);
    // The type is checked first, since an untouched variant could also read as an empty text.
    EXPECT_TRUE(firma.isString());
    EXPECT_TRUE(firma.toString().isEmpty());
}
