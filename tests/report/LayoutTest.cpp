// The month-by-concept layout as a caller uses it: rows put into CdsReporte,
// the layout prepared, the printed lines read back.
#include "LayoutFixture.h"
#include "PageGeometry.h"
#include "vcl/Screen.h"

#include <QAction>
#include <QDialog>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace RNmVosel;

namespace {

// Drives the month-by-concept report from the outside: rows go into CdsReporte through fila,
// preparar lays the report out, and the result is read back as printed texts, page counts and
// fields of rpt. The globals of UNmVosel and DNmVosel choose the form, the source and the salary
// row, so a test sets them before it calls preparar. Without a call to periodo the period is
// January to May 2021, hence expected lines of five month amounts and a total. Server answers come
// from fixture members such as historiaSueldo and cantidades, and the calls made are counted
// afterwards.
class LayoutTest : public LayoutFixture {};

// Compared whole with the recorded message, so a change of one character in the layout's text
// makes the refusal test fail.
const QString kTope = u"Rango de Fechas Excede el Tope del Reporte(Periodos de 12 meses"_s;

} // namespace

// Nothing is prepared here, so these are the values the report is created with. The description is
// a placeholder that preparing replaces with the source and form.
TEST_F(LayoutTest, CreationGivesTheReportItsDataTitleAndDescription) {
    EXPECT_EQ(rpt->DataSet(), &dm->CdsReporte);
    EXPECT_EQ(rpt->QCKReporte.title, u"REPORTES DE NÓMINA"_s);
    EXPECT_EQ(rpt->QRLblDescripcion->text, u"Reporte Acumulado Mes Concepto"_s);
    EXPECT_EQ(rpt->QCKReporte.page.orientation, reportkit::Orientation::Landscape);
    EXPECT_DOUBLE_EQ(rpt->QCKReporte.page.leftMargin, 5.0);
    EXPECT_DOUBLE_EQ(rpt->QCKReporte.page.topMargin, 10.0);
    // Stays false until a band has run; the refusal test relies on the same flag to show that
    // printing never started.
    EXPECT_FALSE(rpt->gSwcImp);
    EXPECT_TRUE(dm->CdsReporte.Active());
}

TEST_F(LayoutTest, TheMonthColumnsFollowThePeriod) {
    struct Case {
        const char* name;
        QDate from, to;
        QStringList headings; // "NOV\r20" ...
    };
    // The periods cover a turn of the year, a single column, the full twelve columns, and a year
    // whose last two digits start with a zero.
    const Case cases[] = {
        {"November to February: the year turns",
         QDate(2020, 11, 1),
         QDate(2021, 2, 28),
         {u"NOV\r20"_s, u"DIC\r20"_s, u"ENE\r21"_s, u"FEB\r21"_s}},
        {"inside one month", QDate(2021, 3, 10), QDate(2021, 3, 20), {u"MAR\r21"_s}},
        {"January to December of one year",
         QDate(2021, 1, 1),
         QDate(2021, 12, 31),
         {u"ENE\r21"_s, u"FEB\r21"_s, u"MAR\r21"_s, u"ABR\r21"_s, u"MAY\r21"_s, u"JUN\r21"_s,
          u"JUL\r21"_s, u"AGO\r21"_s, u"SEP\r21"_s, u"OCT\r21"_s, u"NOV\r21"_s, u"DIC\r21"_s}},
        {"the year's last two digits",
         QDate(2005, 6, 1),
         QDate(2005, 7, 31),
         {u"JUN\r05"_s, u"JUL\r05"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        periodo(c.from, c.to);
        // Drops the row of the case before, so each report holds one employee with one row and the
        // page count stays at two.
        dm->CdsReporte.EmptyDataSet();
        fila("I", 1, u"SUELDO"_s, c.from, 100);
        const reportkit::PreparedReport r = preparar();
        EXPECT_EQ(r.pageCount(), 2) << "the employee's page and the summary's";
        // An assertion that ends the test, because the loop below indexes headings by the number
        // of months and a larger count would read past the list.
        ASSERT_EQ(rpt->gNumMeses, int(c.headings.size()));
        // The label array is used from 1 to 12 while headings starts at 0, hence k - 1. With four
        // months, labels 5 to 12 must be empty, which also shows that captions of a longer period
        // do not linger.
        for (int k = 1; k <= 12; ++k) {
            SCOPED_TRACE(k);
            const bool enPeriodo = k <= rpt->gNumMeses;
            EXPECT_EQ(rpt->gArQrlabels[k]->text, enPeriodo ? c.headings[k - 1] : QString());
            if (enPeriodo) {
                EXPECT_TRUE(rpt->gArQrlabels[k]->visible);
                // The caption separates month and year with a carriage return, but the prepared
                // page holds a line feed, so the text is converted before it is looked up.
                EXPECT_EQ(countText(r, QString(c.headings[k - 1]).replace(u'\r', u'\n')), 1);
            }
        }
        EXPECT_EQ(rpt->ar_nm_mese[1].Mes, c.from.month());
        // The year is kept as text of two digits: 2005 gives "05", where a number would lose the
        // zero.
        EXPECT_EQ(rpt->ar_nm_mese[1].Ano, QString::number(c.from.year()).mid(2));
        EXPECT_TRUE(recorder.messages.isEmpty());
    }
}

// A refused period gives one message, no pages and a restored cursor. A reversed period is
// answered with the same text as one that is too long.
TEST_F(LayoutTest, APeriodBeyondTwelveMonthsOrBackwardsIsRefusedAndNothingPrints) {
    struct Case {
        const char* name;
        QDate from, to;
    };
    // The first case touches thirteen months. The last one lies within March, so counting months
    // alone would give one valid column; the days have to be compared as well.
    const Case cases[] = {
        {"January to January of the next year", QDate(2021, 1, 1), QDate(2022, 1, 31)},
        {"the start a month after the end", QDate(2021, 3, 1), QDate(2021, 2, 28)},
        {"the start after the end in one month", QDate(2021, 3, 20), QDate(2021, 3, 10)},
    };
    // Put once and kept for the three cases, so the refusal cannot be mistaken for an empty data
    // set and TotalRegistros is 1 each time.
    fila("I", 1, u"SUELDO"_s, QDate(2021, 1, 15), 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.messages.clear();
        periodo(c.from, c.to);
        // Set to the waiting cursor first, since otherwise the default cursor found afterwards
        // would prove nothing.
        vcl::Screen().SetCursor(vcl::crSQLWait);
        const reportkit::PreparedReport r = preparar();
        EXPECT_EQ(r.pageCount(), 0);
        EXPECT_EQ(recorder.messages, QStringList{kTope});
        EXPECT_EQ(vcl::Screen().Cursor(), vcl::crDefault);
        EXPECT_FALSE(rpt->gSwcImp) << "no band ran";
        // The total is known even though the run is refused, while the count of rows gone through
        // stays at zero.
        EXPECT_EQ(rpt->TotalRegistros(), 1);
        EXPECT_EQ(rpt->ConteoRegistros(), 0);
    }
}

TEST_F(LayoutTest, TheDescriptionNamesTheSourceAndTheForm) {
    struct Case {
        const char* tabla;
        std::int16_t opcion;
        QString descripcion;
    };
    // The table picks the last word, with nm_acumu and nm_hacum sharing "Acumulados", and the
    // option picks whether EMPLEADO appears. The trailing space belongs to the text, because the
    // title is appended straight after it.
    const Case cases[] = {
        {"nm_acumu", 0, u"ACUMULADOS X MES/EMPLEADO/CONCEPTO Acumulados "_s},
        {"nm_preno", 1, u"ACUMULADOS X MES/CONCEPTO Prenomina "_s},
        {"nm_hacum", 0, u"ACUMULADOS X MES/EMPLEADO/CONCEPTO Acumulados "_s},
    };
    fila("I", 1, u"SUELDO"_s, QDate(2021, 1, 15), 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tabla);
        DNmVosel::gStTablaAcum = QString::fromLatin1(c.tabla);
        UNmVosel::gSmOpcRpt = c.opcion;
        const reportkit::PreparedReport r = preparar();
        EXPECT_EQ(rpt->QRLblDescripcion->text, c.descripcion);
        // The two forms differ in their number of pages, so the count is compared with the
        // report's own page count instead of a fixed number.
        EXPECT_EQ(countText(r, c.descripcion), r.pageCount()) << "in every page header";
    }
    // Runs with the table and option the last case left set, nm_hacum and 0, which is why the
    // expected text begins with that case's description.
    rpt->gStTitulo = u"ENERO"_s;
    preparar();
    EXPECT_EQ(rpt->QRLblDescripcion->text,
              u"ACUMULADOS X MES/EMPLEADO/CONCEPTO Acumulados ENERO"_s);
}

TEST_F(LayoutTest, ThePageHeaderShowsThePeriodAndTheReportTitle) {
    fila("I", 1, u"SUELDO"_s, QDate(2021, 1, 15), 100);
    const reportkit::PreparedReport r = preparar();
    // Only the first four texts of the line are compared. The dates print month first and without
    // leading zeros, so 31 May 2021 is 5/31/2021.
    EXPECT_EQ(linea(r, u"DE  "_s).mid(0, 4),
              (QStringList{u"DE  "_s, u"1/1/2021"_s, u"AL   "_s, u"5/31/2021"_s}));
    // One title for each of the two pages, the employee's and the summary's.
    EXPECT_EQ(countText(r, u"REPORTES DE NÓMINA"_s), 2);
}

// Rows of one concept are gathered into one line by month. March adds 250.50 and 49.50 to 300.00,
// February and April print 0.00 instead of a blank, and the total is 100 + 300 + 1,000 = 1,400.00.
TEST_F(LayoutTest, AConceptWithAmountsInThreeOfFiveMonthsPrintsOneLine) {
    fila("I", 7, u"HORAS EXTRAS DIURNAS ORDINARIAS Y FESTIVAS"_s, QDate(2021, 1, 15), 100);
    fila("I", 7, u"HORAS EXTRAS DIURNAS ORDINARIAS Y FESTIVAS"_s, QDate(2021, 3, 15), 250.5);
    fila("I", 7, u"HORAS EXTRAS DIURNAS ORDINARIAS Y FESTIVAS"_s, QDate(2021, 3, 30), 49.5);
    fila("I", 7, u"HORAS EXTRAS DIURNAS ORDINARIAS Y FESTIVAS"_s, QDate(2021, 5, 2), 1000);
    const reportkit::PreparedReport r = preparar();
    // The name is cut to 30 characters and takes two lines of its cell.
    EXPECT_EQ(linea(r, u"7"_s),
              (QStringList{u"7"_s, u"HORAS EXTRAS DIURNAS\nORDINARIA"_s, u"100.00"_s, u"0.00"_s,
                           u"300.00"_s, u"0.00"_s, u"1,000.00"_s, u"1,400.00"_s}));
    // countText compares whole texts, so the title is counted apart from the "TOTAL DEVENGADOS "
    // row.
    EXPECT_EQ(countText(r, u"DEVENGADOS"_s), 1);
}

// The net is earnings less deductions, 1,000 - 300 = 700.00. The contribution of 50 gets a title
// and a total of its own but does not change the net.
TEST_F(LayoutTest, TypeTotalsAndTheNetPerEmployeeLeaveContributionsOut) {
    fila("I", 1, u"SUELDO"_s, QDate(2021, 2, 10), 1000);
    fila("E", 20, u"PENSION"_s, QDate(2021, 2, 10), 300);
    fila("A", 40, u"APORTE SALUD"_s, QDate(2021, 2, 10), 50);
    const reportkit::PreparedReport r = preparar();
    const QStringList cero{u"0.00"_s};
    EXPECT_EQ(linea(r, u"TOTAL DEVENGADOS "_s),
              (QStringList{u"TOTAL DEVENGADOS "_s, u"0.00"_s, u"1,000.00"_s, u"0.00"_s, u"0.00"_s,
                           u"0.00"_s, u"1,000.00"_s}));
    EXPECT_EQ(linea(r, u"TOTAL DEDUCCIONES "_s),
              (QStringList{u"TOTAL DEDUCCIONES "_s, u"0.00"_s, u"300.00"_s, u"0.00"_s, u"0.00"_s,
                           u"0.00"_s, u"300.00"_s}));
    EXPECT_EQ(linea(r, u"TOTAL APORTES"_s),
              (QStringList{u"TOTAL APORTES"_s, u"0.00"_s, u"50.00"_s, u"0.00"_s, u"0.00"_s,
                           u"0.00"_s, u"50.00"_s}));
    EXPECT_EQ(linea(r, u"NETO A PAGAR"_s),
              (QStringList{u"NETO A PAGAR"_s, u"0.00"_s, u"700.00"_s, u"0.00"_s, u"0.00"_s,
                           u"0.00"_s, u"700.00"_s}));
    // Each type prints its own total row once, after its own title.
    for (const QString& t : {u"DEVENGADOS"_s, u"DEDUCCIONES"_s, u"APORTES"_s,
                             u"TOTAL DEVENGADOS "_s, u"TOTAL DEDUCCIONES "_s, u"TOTAL APORTES"_s})
        EXPECT_EQ(countText(r, t), 1) << t.toStdString();
    // These fields still hold the run's sums after preparing, so they can be compared without
    // going through the printed format.
    EXPECT_DOUBLE_EQ(rpt->SEmprTI, 1000);
    EXPECT_DOUBLE_EQ(rpt->SEmprTE, 300);
    EXPECT_DOUBLE_EQ(rpt->SEmprTA, 50);
}

// A month column takes an amount only when both month and year match, yet the total adds every
// row: 1,000 + 80 + 20 = 1,100.00, although the five columns sum to 1,000.00. The type's total row
// follows the same rule.
TEST_F(LayoutTest, AnAmountOutsideThePeriodsColumnsCountsInTotalsOnly) {
    fila("I", 3, u"SUELDO"_s, QDate(2021, 2, 10), 1000);
    fila("I", 3, u"SUELDO"_s, QDate(2020, 2, 10), 80); // February, but of another year
    fila("I", 3, u"SUELDO"_s, QDate(2021, 9, 10), 20);
    const reportkit::PreparedReport r = preparar();
    EXPECT_EQ(linea(r, u"3"_s), (QStringList{u"3"_s, u"SUELDO"_s, u"0.00"_s, u"1,000.00"_s,
                                             u"0.00"_s, u"0.00"_s, u"0.00"_s, u"1,100.00"_s}));
    EXPECT_EQ(linea(r, u"TOTAL DEVENGADOS "_s).last(), u"1,100.00"_s);
    // Position 0 is the caption and 1 is January, so 2 is February.
    EXPECT_EQ(linea(r, u"TOTAL DEVENGADOS "_s).at(2), u"1,000.00"_s);
}

// The X row prints as a concept line of its own but is added to no type, so the net stays at
// 1,000.00 and its 7.00 shows up in that line alone.
TEST_F(LayoutTest, AnOtherTypeLetterPrintsUnderThePreviousTitleAndInNoTotal) {
    dm->CdsReporte.SetIndexName(QString()); // the rows in the order they were put
    fila("I", 1, u"SUELDO"_s, QDate(2021, 1, 10), 1000);
    fila("X", 90, u"AJUSTE"_s, QDate(2021, 1, 10), 7);
    const reportkit::PreparedReport r = preparar();
    EXPECT_EQ(linea(r, u"90"_s).mid(0, 3), (QStringList{u"90"_s, u"AJUSTE"_s, u"7.00"_s}));
    EXPECT_EQ(countText(r, u"DEVENGADOS"_s), 2) << "the title kept its caption for X";
    EXPECT_EQ(countText(r, u"TOTAL DEVENGADOS "_s), 1);
    // Counts cannot be negative, so a sum of zero means that neither row was printed.
    EXPECT_EQ(countText(r, u"TOTAL DEDUCCIONES "_s) + countText(r, u"TOTAL APORTES"_s), 0);
    EXPECT_DOUBLE_EQ(rpt->SEmprTI, 1000);
    EXPECT_EQ(linea(r, u"NETO A PAGAR"_s).last(), u"1,000.00"_s);
}

// The general form leaves the employee out of the grouping: the SUELDO rows of employees 45 and 46
// merge into 1,900.00. The net is 1,900 - 100 = 1,800.00, again without the contribution of 30.
TEST_F(LayoutTest, TheGeneralFormTitlesItsTotalsAndPrintsHeadingsNetAndQuantitiesOnce) {
    UNmVosel::gSmOpcRpt = 1;
    UNmVosel::gSmIndEmpr = 6;
    // The rows must be ordered for this form, since rows of one concept from different employees
    // have to follow each other to share a line.
    dm->CdsReporte.SetIndexName(u"ORDENAR_GENERAL"_s);
    fila("I", 1, u"SUELDO"_s, QDate(2021, 1, 10), 1000, 45);
    fila("I", 1, u"SUELDO"_s, QDate(2021, 1, 10), 900, 46);
    fila("E", 20, u"PENSION"_s, QDate(2021, 1, 10), 100, 45);
    fila("A", 40, u"APORTE SALUD"_s, QDate(2021, 1, 10), 30, 46);
    const reportkit::PreparedReport r = preparar();
    ASSERT_EQ(r.pageCount(), 1) << "no summary page";
    EXPECT_EQ(linea(r, u"TOTAL INGRESOS"_s).last(), u"1,900.00"_s);
    EXPECT_EQ(linea(r, u"TOTAL DESCUENTOS"_s).last(), u"100.00"_s);
    EXPECT_EQ(linea(r, u"TOTAL APORTES"_s).last(), u"30.00"_s);
    EXPECT_EQ(countText(r, u"TOTAL DEVENGADOS "_s) + countText(r, u"TOTAL DEDUCCIONES "_s), 0);
    EXPECT_EQ(countText(r, u"ENE\n21"_s), 1);
    EXPECT_EQ(countText(r, u"NETO A PAGAR"_s), 1);
    EXPECT_EQ(linea(r, u"NETO A PAGAR"_s).last(), u"1,800.00"_s);
    EXPECT_EQ(countText(r, u"VARIABLES"_s), 1);
    EXPECT_EQ(countText(r, u"Empleado:"_s), 0) << "no employee block";
    // An employee lookup made and then left unprinted would not show on the page, so the calls are
    // counted too.
    EXPECT_EQ(llamadas(u"DtsPTemporal"_s), 0) << "and none of its lookups";
    EXPECT_EQ(countText(r, u"TOTAL  NOMINA   ................"_s), 0);
    EXPECT_FALSE(rpt->MostrarMeses());
}

// The history of salary changes is asked first and the contract is the fallback, accepted only
// when its date falls in the year of the period. When neither serves, the captions still print and
// the values stay blank.
TEST_F(LayoutTest, TheSalaryRowShowsTheSalaryOfThePeriodsYear) {
    const Variant enero2021(rtl::fromQDate(QDate(2021, 1, 1)));
    const Variant enero2020(rtl::fromQDate(QDate(2020, 1, 1)));
    struct Case {
        const char* name;
        bool incluye;
        std::vector<std::vector<Variant>> historia, contrato;
        QString vigencia, sueldo;
    };
    // The order matters: the two blank cases come after cases that filled the labels, so a value
    // left over from an earlier run would be seen. In the first case two changes are returned and
    // the first, 1,234.50, is used.
    const Case cases[] = {
        {"the first change on or after the start",
         true,
         {{1234.5}, {1500.0}},
         {},
         u"2021"_s,
         u"1,234.50"_s},
        {"no change: the contract's salary of the same year",
         true,
         {},
         {{enero2021, 980.0}},
         u"2021"_s,
         u"980.00"_s},
        {"no change and a contract salary of another year",
         true,
         {},
         {{enero2020, 980.0}},
         QString(),
         QString()},
        {"no change and no contract", true, {}, {}, QString(), QString()},
    };
    fila("I", 1, u"SUELDO"_s, QDate(2021, 1, 10), 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UNmVosel::gBoIncSuel = c.incluye;
        historiaSueldo = c.historia;
        sueldoContrato = c.contrato;
        const reportkit::PreparedReport r = preparar();
        EXPECT_EQ(rpt->QRLblVige->text, c.vigencia);
        EXPECT_EQ(rpt->QRLblSuel->text, c.sueldo);
        EXPECT_EQ(countText(r, u"Vigencia"_s), 1);
        EXPECT_EQ(countText(r, u"Sueldo"_s), 1);
    }
    // The parameters are read by position: company, employee, contract and start of the period.
    // Employee 45 and contract C-1 are what fila puts when a test names neither.
    const FakeRemoteServer::Call& hsuel = ultimaLlamada(u"DtsPNmHsuel"_s);
    EXPECT_EQ(hsuel.params[0].AsInteger(), 1);
    EXPECT_EQ(hsuel.params[1].AsFloat(), 45.0);
    EXPECT_EQ(hsuel.params[2].AsString(), u"C-1"_s);
    EXPECT_EQ(hsuel.params[3].AsDateTime(), rtl::fromQDate(QDate(2021, 1, 1)));
}

TEST_F(LayoutTest, WithoutIncluyeSueldoTheSalaryRowDoesNotPrintAndAsksNothing) {
    fila("I", 1, u"SUELDO"_s, QDate(2021, 1, 10), 1000);
    // A change is on offer, so blank labels come from the setting and not from a lack of data.
    historiaSueldo = {{1234.5}};
    const reportkit::PreparedReport r = preparar();
    EXPECT_EQ(countText(r, u"Vigencia"_s) + countText(r, u"Sueldo"_s), 0);
    for (reportkit::TextObject* t : {rpt->QRLabel1, rpt->QRLabel2, rpt->QRLblVige, rpt->QRLblSuel})
        EXPECT_TRUE(t->text.isEmpty()) << t->name().toStdString();
    EXPECT_EQ(llamadas(u"DtsPNmHsuel"_s), 0);
}

// The grand totals print on the last page: earnings 3,000 + 2,000 = 5,000.00, less deductions of
// 1,200.00, leave a payroll of 3,800.00.
TEST_F(LayoutTest, TheSummaryCarriesTheRunsGrandTotalsOnAPageOfItsOwn) {
    fila("I", 1, u"SUELDO"_s, QDate(2021, 1, 10), 3000);
    fila("I", 2, u"BONO"_s, QDate(2021, 2, 10), 2000);
    fila("E", 20, u"PENSION"_s, QDate(2021, 1, 10), 1200);
    const reportkit::PreparedReport r = preparar();
    // Must hold before page index 1, the second page, is read below.
    ASSERT_EQ(r.pageCount(), 2);
    const QStringList resumen = pageTexts(r, 1);
    EXPECT_EQ(linea(r, u"TOTAL GENERAL DEVENGADOS ......."_s).last(), u"5,000.00"_s);
    EXPECT_EQ(linea(r, u"TOTAL GENERAL DEDUCCIONES......."_s).last(), u"1,200.00"_s);
    EXPECT_EQ(linea(r, u"TOTAL  NOMINA   ................"_s).last(), u"3,800.00"_s);
    EXPECT_TRUE(resumen.contains(u"TOTAL  NOMINA   ................"_s));
    EXPECT_EQ(linea(r, u"Número de Registros de Detalle:"_s),
              (QStringList{u"Número de Registros de Detalle:"_s, u"3"_s}))
        << "the rows gathered, though the detail band never prints";
    EXPECT_FALSE(pageTexts(r, 0).contains(u"TOTAL  NOMINA   ................"_s));
    // A second run starts its totals again.
    preparar();
    // Had the totals carried over from the first run, this would be 10,000.
    EXPECT_DOUBLE_EQ(rpt->SEmprTI, 5000);
}

// Months and description are worked out before the first row is needed, so both are set although
// no page comes out.
TEST_F(LayoutTest, AnEmptyDataSetRunsTheStartOfPrintingAndPrintsNothing) {
    const reportkit::PreparedReport r = preparar();
    EXPECT_EQ(r.pageCount(), 0);
    EXPECT_EQ(rpt->TotalRegistros(), 0);
    EXPECT_EQ(rpt->gNumMeses, 5);
    EXPECT_EQ(rpt->QRLblDescripcion->text, u"ACUMULADOS X MES/EMPLEADO/CONCEPTO Prenomina "_s);
}

TEST_F(LayoutTest, ConceptLinesBeyondTheTablesPrintTheirOwnAmounts) {
    // One type with more concept lines than the line totals (100) and the
    // lines themselves (1000) hold: the lines past either end must neither
    // write outside the tables nor carry the amounts of the lines before.
    for (int c = 1; c <= 1003; ++c)
        fila("I", c, u"C%1"_s.arg(c), QDate(2021, 1, 10), c);
    const reportkit::PreparedReport r = preparar();
    // The numbers lie on both sides of the two limits, 100 and 1000, where an index one off would
    // first show.
    for (int c : {99, 100, 101, 102, 999, 1000, 1001, 1003}) {
        SCOPED_TRACE(c);
        // Each concept's amount equals its own number, so an amount taken from another line cannot
        // pass. For 1000 the text is "1,000.00".
        const QString importe = rtl::Format(u"%n"_s, {Variant(double(c))});
        // Searched by name instead of code; linea returns the texts from the match onwards, so the
        // code column is not in the expected list.
        EXPECT_EQ(linea(r, u"C%1"_s.arg(c)),
                  (QStringList{u"C%1"_s.arg(c), importe, u"0.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s,
                               importe}));
    }
    EXPECT_EQ(rpt->gIndConc, 1) << "the type's closing starts again";
}

TEST_F(LayoutTest, ThePageSetupCommandRunsTheLayoutsPrinterSetup) {
    QString shown;
    // Queued before the command is triggered, because the modal dialog blocks trigger until it
    // closes. The timer fires inside the dialog's own event loop, notes its class and rejects it
    // so that the test can go on.
    QTimer::singleShot(0, [&shown] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            shown = QString::fromLatin1(d->metaObject()->className());
            d->reject();
        }
    });
    form->PrepararPgina1->trigger();
    // If no dialog was open when the timer fired, shown is still empty and the comparison fails.
    EXPECT_EQ(shown, u"QPrintDialog"_s);
    EXPECT_TRUE(recorder.messages.isEmpty());
}

// Quantities are placed by the period's columns, here November, December, January and February,
// and not by month number.
TEST_F(LayoutTest, TheQuantitiesBlockSumsEachMonthInThePeriodsColumnOrder) {
    periodo(QDate(2020, 11, 1), QDate(2021, 2, 28));
    fila("I", 1, u"SUELDO"_s, QDate(2020, 11, 10), 1000);
    // Each entry is concept, month and quantity. Days worked add up to 20 + 21 + 22 = 63.00; the 9
    // of May is left out of the total too, unlike an amount outside the columns. December's bonus
    // is 1.5 + 2 = 3.50, and the 99 of concept 31 is not counted.
    cantidades = {
        {10, 11, 20},  {10, 12, 21}, {10, 1, 22}, {10, 5, 9}, // May: no column of the period
        {11, 12, 1.5}, {12, 12, 2},                           // both bonus concepts in December
        {30, 2, 15},   {31, 2, 99},                           // only 30 is in the lateness group
    };
    grupoTardanza = {30};
    const reportkit::PreparedReport r = preparar();
    EXPECT_EQ(linea(r, u"DIAS TRABAJADOS"_s),
              (QStringList{u"DIAS TRABAJADOS"_s, u"20.00"_s, u"21.00"_s, u"22.00"_s, u"0.00"_s,
                           u"63.00"_s}));
    EXPECT_EQ(linea(r, u"DIAS DE GRATIFICACION"_s),
              (QStringList{u"DIAS DE GRATIFICACION"_s, u"0.00"_s, u"3.50"_s, u"0.00"_s, u"0.00"_s,
                           u"3.50"_s}));
    EXPECT_EQ(linea(r, u"MINUTOS TARDANZAS"_s),
              (QStringList{u"MINUTOS TARDANZAS"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s, u"15.00"_s,
                           u"15.00"_s}));
    EXPECT_DOUBLE_EQ(rpt->SEmplTD + rpt->SEmplTG + rpt->SEmplTT, 0) << "emptied after use";
    const FakeRemoteServer::Call& c = ultimaLlamada(u"DtsPDpreno"_s);
    EXPECT_EQ(c.params.ParamByName(u"PCODEMPL"_s).Value(), Variant(45.0));
    EXPECT_EQ(c.params.ParamByName(u"PNROCONT"_s).AsString(), u"C-1"_s);
    EXPECT_TRUE(c.commandText.contains(u"FROM NM_PRENO A"_s));
}

// Whether the block prints depends on the company, and which table is read depends on the source.
// The three queries are sent in either case, so a change that skips them for a hidden block shows
// here.
TEST_F(LayoutTest, TheQuantitiesBlockPrintsOnlyForAttributeSixButItsQueriesAreSent) {
    struct Case {
        int empresa; // entry of the company list
        int origen;
        bool imprime;
        const char* tabla;
    };
    const Case cases[] = {
        {0, 0, true, "FROM NM_PRENO A"},  // company 1, attribute 6
        {1, 1, false, "FROM NM_ACUMU A"}, // company 2, attribute 3
        {0, 2, true, "FROM NM_ACUMU A"},  // the historical source's quantities
    };
    cantidades = {{10, 1, 30}};
    fila("I", 1, u"SUELDO"_s, QDate(2021, 1, 10), 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tabla);
        elegirEmpresa(c.empresa);
        form->CmbOrigen->setCurrentIndex(c.origen);
        // Calls add up over the cases, so the number before the run is subtracted.
        const int antes = llamadas(u"DtsPDpreno"_s);
        const reportkit::PreparedReport r = preparar();
        EXPECT_EQ(countText(r, u"VARIABLES"_s), c.imprime ? 1 : 0);
        EXPECT_EQ(llamadas(u"DtsPDpreno"_s) - antes, 3);
        EXPECT_TRUE(
            ultimaLlamada(u"DtsPDpreno"_s).commandText.contains(QString::fromLatin1(c.tabla)));
        // The label is filled even when its band does not print.
        EXPECT_EQ(rpt->QRLblDiaTt->text, u"30.00"_s);
    }
}

TEST_F(LayoutTest, TheWidestValuesPrintInsideTheirCellsAndTheLinesOfTheBlockKeepOneTop) {
    // Amounts of a thousand million and more ran out of their 67-pixel
    // cells over the next month's, and the employee block's values of the
    // widths of their fields over the captions beside them.
    const auto ancho = [](int n) {
        QString text;
        while (text.size() < n)
            text += text.size() % 10 == 9 ? u' ' : u'W';
        return text;
    };
    const double mayor = 999999999999.99;
    // Without its space the contract number is one unbroken word of twelve letters, which cannot
    // wrap.
    const QString contratoAncho = ancho(12).replace(u' ', u'W');
    for (int mes = 1; mes <= 5; ++mes) {
        // Signs alternate by month, so both signs are laid out and five months still total one
        // amount. Deductions take the opposite sign, so the net of January is twice the amount,
        // wider than any single row.
        const double signo = mes % 2 ? 1 : -1;
        fila("I", 32767, ancho(40), QDate(2021, mes, 10), signo * mayor, 99999999999, contratoAncho,
             ancho(45));
        fila("E", 32766, ancho(40), QDate(2021, mes, 10), -signo * mayor, 99999999999,
             contratoAncho, ancho(45));
    }
    contrato = {{mayor, u"WWWWWW"_s, ancho(90), ancho(40), rtl::fromQDate(QDate(2015, 2, 1)),
                 rtl::fromQDate(QDate(2021, 8, 15)), u"I"_s, rtl::fromQDate(QDate(2015, 1, 20))}};
    tipoCargo = {{u"WW"_s}};
    fondoPension = {{ancho(40)}};
    const reportkit::PreparedReport r = preparar();
    ASSERT_GT(r.pageCount(), 0);
    for (int page = 0; page < r.pageCount(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        const QStringList faults = fixture::layoutFaults(r, page);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
    // Each line of the block: its captions and values share one top.
    for (const auto& captions : {QStringList{u"Empleado:"_s, u"Identificación:"_s, u"Basico:"_s},
                                 QStringList{u"Cargo:"_s, u"C. Costos:"_s},
                                 QStringList{u"Nro. Contrato:"_s, u"Fecha Contrato:"_s,
                                             u"Fecha Ingreso:"_s, u"A.F.P.:"_s}}) {
        SCOPED_TRACE(captions.join(u' ').toStdString());
        std::vector<float> tops;
        for (const QString& caption : captions) {
            const auto found = fixture::itemsStartingWith(r, 0, caption);
            // Exactly one match is required before front() is read; an empty result would have no
            // first item.
            ASSERT_EQ(found.size(), 1u) << caption.toStdString();
            tops.push_back(found.front().y);
        }
        for (const float top : tops)
            EXPECT_NEAR(top, tops.front(), 0.01);
    }
    // Every amount is one line.
    int widest = 0;
    for (const reportkit::PreparedPage& p : r.pages())
        for (const reportkit::Item& it : p.items()) {
            const QString text = p.text(it);
            // Looks for the digits inside the text, which takes in the negative amounts as well.
            if (text.contains(u"999,999,999,999.99"_s)) {
                ++widest;
                EXPECT_FALSE(text.contains(u'\n')) << text.toStdString();
            }
        }
    EXPECT_GT(widest, 0);
}
