// The report command: the month table, the grouped data set and its index,
// the grouping, the template in the preview, what it refuses, and the
// controls that wait while the amounts are grouped; the templates' variables
// as the data module answers them from the parameter form.
#include "GroupingFixture.h"
#include "report/templates/Marco.h"
#include "reportkit/PageSetupDialog.h"
#include "reportkit/PreviewWindow.h"

#include <QAction>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using namespace grouping;
using Plantillas::CampoMes;

namespace {

// Runs the report command by clicking the form's preview button and checks what was sent to the
// fake server, what the grouped data sets hold and what the preview shows. The usual order is to
// type the dates with periodo, set agregado to the rows the server will answer with, then call
// reporte and compare the message it returns. The fixture creates the data module, the form and
// the server anew for each test, so data sets, previews and call counts start fresh.
class ReportCommandTest : public GroupingFixture {
protected:
    // Only the text of the two edits changes here. The query's own period parameters keep what the
    // last consultar gave them, or stay null if none ran, and two tests below depend on that
    // difference.
    void periodo(rtl::TDateTime desde, rtl::TDateTime hasta) {
        form->EdtFecInic->setText(rtl::DateToStr(desde));
        form->EdtFecFina->setText(rtl::DateToStr(hasta));
    }
    // Reads elements 1 to 12 of the month table and never element 0. Columns without a month read
    // as 0, so a period inside March gives "3 0 0 0 0 0 0 0 0 0 0 0".
    QString tabla() const {
        QStringList l;
        for (int i = 1; i <= 12; ++i)
            l << QString::number(dm->gArInMeses[i]);
        return l.join(u' ');
    }
    /// The report command as its button runs it; the message it showed, or "".
    QString reporte() {
        // Cleared first so that a message from an earlier run in the same test is not returned
        // again. A click on a disabled button does nothing and also returns "", so an empty result
        // does not by itself prove that a report ran; tests that need this count the server's
        // calls too.
        recorder.messages.clear();
        form->BitBtnPrelimin->click();
        return recorder.messages.join(u'\n');
    }
    // Joins the texts of all pages into one flat list in page order, so the page borders are lost.
    // A check that depends on the page uses textosPagina.
    static QStringList textos(const reportkit::PreparedReport& r) {
        QStringList out;
        for (int p = 0; p < r.pageCount(); ++p)
            out << textosPagina(r, p);
        return out;
    }
    // Keeps the page's own order of items and drops those that are not text. The test of the net
    // per position relies on this order, as it takes the amount from the entry after its label.
    static QStringList textosPagina(const reportkit::PreparedReport& r, int p) {
        QStringList out;
        const reportkit::PreparedPage& page = r.pages().at(std::size_t(p));
        for (const reportkit::Item& it : page.items())
            if (it.kind == reportkit::ItemKind::Text)
                out << page.text(it);
        return out;
    }
};

} // namespace

TEST_F(ReportCommandTest, TheMonthTableHoldsEachCalendarMonthOfThePeriodFromItsFirstEntry) {
    struct Case {
        const char* what;
        rtl::TDateTime desde, hasta;
        QString meses; // empty: refused
    };
    // What counts is the calendar months touched, not the length in days. From 15 March 2023 to 14
    // February 2024 there are twelve, March to February, and they fit; one month more, to 14 March
    // 2024, touches March twice, makes thirteen and is refused.
    const Case cases[] = {
        {"15 March to 10 June", fecha(2024, 3, 15), fecha(2024, 6, 10),
         u"3 4 5 6 0 0 0 0 0 0 0 0"_s},
        {"20 November to 5 February", fecha(2023, 11, 20), fecha(2024, 2, 5),
         u"11 12 1 2 0 0 0 0 0 0 0 0"_s},
        {"within one month", fecha(2024, 3, 5), fecha(2024, 3, 28), u"3 0 0 0 0 0 0 0 0 0 0 0"_s},
        {"a calendar year", fecha(2024, 1, 1), fecha(2024, 12, 31),
         u"1 2 3 4 5 6 7 8 9 10 11 12"_s},
        {"the 15th to the 14th eleven months later", fecha(2023, 3, 15), fecha(2024, 2, 14),
         u"3 4 5 6 7 8 9 10 11 12 1 2"_s},
        // Stepping past the last month failed with "Invalid argument to date
        // encode": no date follows December 9999.
        {"a period ending in December 9999", fecha(9999, 6, 1), fecha(9999, 12, 31),
         u"6 7 8 9 10 11 12 0 0 0 0 0"_s},
        // 365 days, which the query accepts, over thirteen calendar months.
        {"1 January to 1 January", fecha(2023, 1, 1), fecha(2024, 1, 1), {}},
        {"the 15th to the 14th a year later", fecha(2023, 3, 15), fecha(2024, 3, 14), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 99 is no month number, so it shows which elements were written. An accepted period must
        // overwrite all twelve, with zeros after its last month, and a refused one must leave all
        // twelve alone.
        for (int i = 1; i <= 12; ++i)
            dm->gArInMeses[i] = 99;
        try {
            UNmVosel::LlenarMeses(dm->gArInMeses, c.desde, c.hasta);
            // Also catches a period that should have been refused but was accepted: its expected
            // text is empty, and tabla always returns twelve numbers.
            EXPECT_EQ(tabla(), c.meses);
        } catch (const rtl::Exception& e) {
            EXPECT_TRUE(c.meses.isEmpty()) << e.message().toStdString();
            EXPECT_EQ(e.message(), UNmVosel::cStPeriodoExcedeMeses.arg(13));
            EXPECT_EQ(tabla(), u"99 99 99 99 99 99 99 99 99 99 99 99"_s) << "left as it was";
        }
    }
    // The checks in the loop build the expected message from the same constant, so they would
    // follow any change in its wording. This one fixes the full text.
    EXPECT_EQ(UNmVosel::cStPeriodoExcedeMeses.arg(13),
              u"El periodo del reporte abarca 13 meses y el reporte tiene 12 columnas de meses. "
              "Por Favor Verifique las fechas."_s);
}

TEST_F(ReportCommandTest, ARefusedPeriodChangesNeitherTheMonthTableNorTheGroupedData) {
    periodo(fecha(2024, 3, 1), fecha(2024, 3, 31));
    agregado = tablaEstandar({{101, u"C1"_s, u"I"_s, 1, fecha(2024, 3, 15), 100}});
    // A good report first, to leave something a refusal could damage: March in the first column,
    // one grouped line and one call to the server.
    ASSERT_EQ(reporte(), QString());
    ASSERT_EQ(dm->CdsRptEstandar.RecordCount(), 1);
    struct Case {
        rtl::TDateTime desde, hasta;
        QString message;
    };
    const Case cases[] = {
        {fecha(2024, 4, 1), fecha(2024, 3, 31),
         u"Inconsistencia en las fechas: La fecha inicial no puede superar a la fecha final..."_s},
        {fecha(2023, 1, 1), fecha(2024, 1, 1), UNmVosel::cStPeriodoExcedeMeses.arg(13)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        periodo(c.desde, c.hasta);
        EXPECT_EQ(reporte(), c.message);
        EXPECT_EQ(tabla(), u"3 0 0 0 0 0 0 0 0 0 0 0"_s);
        EXPECT_EQ(dm->CdsRptEstandar.RecordCount(), 1);
        // Still the one call of the good report, so both refusals happen before the server is
        // asked for the amounts.
        EXPECT_EQ(llamadas(u"DtsPAgrRepor"_s), 1);
    }
}

TEST_F(ReportCommandTest, AReportBeforeAnyQuerySendsNoPeriodAndShowsTheTemplate) {
    // The query was never run: its period parameters have no value yet.
    periodo(fecha(2024, 3, 1), fecha(2024, 3, 31));
    agregado = tablaEstandar({});
    EXPECT_EQ(reporte(), QString());
    const data::TParams& enviados = ultimaLlamada(u"DtsPAgrRepor"_s).params;
    EXPECT_TRUE(enviados.ParamByName(u"FECINIC"_s).IsNull());
    // The value is null but the parameter keeps its date type, so the server receives a typed
    // null.
    EXPECT_EQ(enviados.ParamByName(u"FECFINA"_s).DataType(), FieldType::DateTime);
    ASSERT_NE(dm->frxRptEstandar.PreviewWindow(), nullptr);
    EXPECT_TRUE(dm->frxRptEstandar.PreviewWindow()->isVisible());
}

TEST_F(ReportCommandTest, EachGroupingIndexesItsDataSetAndShowsItsTemplate) {
    struct Case {
        int item;
        const char16_t* indice;
        const char16_t* campos;
        bool mayusculas; // case-sensitive
        const char16_t* plantilla;
    };
    // The item is both the radio button's index and the number passed to Agrupamiento. Only the
    // standard grouping's index is case-sensitive, and it alone has the contract and the date
    // among its fields.
    const Case cases[] = {
        {0, u"IndiceRpt", u"COD_EMPL;NRO_CONT;TIP_CONC;COD_CONC;FEC_ACUM", true, u"frxRptEstandar"},
        {1, u"IN_COD_CCOS", u"COD_CCOS;TIP_CONC;COD_CONC", false, u"frxRptAgrCcos"},
        {2, u"IN_COD_CARG", u"COD_CARG;TIP_CONC;COD_CONC", false, u"frxRptAgrCarg"},
        {3, u"IN_COD_NIVE", u"COD_NIVE;TIP_CONC;COD_CONC", false, u"frxRptAgrNcar"},
        {4, u"IN_COD_CARE", u"COD_CARE;TIP_CONC;COD_CONC", false, u"frxRptAgrCrel"},
    };
    periodo(fecha(2024, 3, 1), fecha(2024, 3, 31));
    EXPECT_FALSE(dm->CdsRptEstandar.Active()) << "made by the first standard report";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        form->RdgAgrupamiento->SetItemIndex(c.item);
        // The cost centre key is a number, while the keys of groupings 2 to 4 are text, so the row
        // must carry the matching type.
        const rtl::Variant clave = c.item == 1 ? rtl::Variant(7) : rtl::Variant(u"K1"_s);
        agregado = c.item == 0
                       ? tablaEstandar({{101, u"C1"_s, u"I"_s, 1, fecha(2024, 3, 15), 5}})
                       : tablaClave(c.item, {{clave, u"N"_s, 1, u"I"_s, fecha(2024, 3, 15), 5}});
        ASSERT_EQ(reporte(), QString());
        data::TClientDataSet& ds = dm->Agrupamiento(c.item)->Datos;
        // Exactly one, although the standard data set already has its index before the first
        // report: running the command must not add a second definition.
        ASSERT_EQ(ds.IndexDefs().Count(), 1);
        const data::TIndexDef& def = ds.IndexDefs()[0];
        EXPECT_EQ(def.Name, QString::fromUtf16(c.indice));
        EXPECT_EQ(ds.IndexName(), def.Name);
        EXPECT_EQ(def.Fields, QString::fromUtf16(c.campos));
        // Descending on the type alone gives I, E, A within a key, because the letters sort that
        // way backwards; the key and the concept stay ascending.
        EXPECT_EQ(def.DescFields, u"TIP_CONC"_s);
        EXPECT_EQ(def.Options.testFlag(data::ixCaseInsensitive), !c.mayusculas);
        EXPECT_EQ(ds.RecordCount(), 1);
        // The expected statement takes its condition from the grouping's own source query, so the
        // amounts are grouped over the same rows that query selects.
        EXPECT_EQ(ultimaLlamada(u"DtsPAgrRepor"_s).commandText,
                  DNmVosel::TDtmNmVosel::SentenciaAgrupada(
                      c.item, u"nm_preno"_s,
                      DNmVosel::TDtmNmVosel::ParteWhere(
                          dm->Agrupamiento(c.item)->Consulta.CommandText())));
        Plantillas::TPlantilla& plantilla = dm->Agrupamiento(c.item)->Plantilla;
        EXPECT_EQ(plantilla.Name(), QString::fromUtf16(c.plantilla));
        ASSERT_NE(plantilla.PreviewWindow(), nullptr);
        EXPECT_TRUE(plantilla.PreviewWindow()->isVisible());
        EXPECT_EQ(plantilla.PreviewWindow()->pdfOptions().subject,
                  u"Reporte Acumulado Mes Concepto"_s);
        const QStringList t = textos(plantilla.PreviewWindow()->preparedReport());
        EXPECT_TRUE(t.contains(u"NOMINA DEMO S.A."_s)) << "the company's data is linked";
        plantilla.PreviewWindow()->close();
    }
}

TEST_F(ReportCommandTest, NoGroupingChosenGroupsNothingAndShowsNoTemplate) {
    // The grouping table has no row outside its indexes: nothing is emptied,
    // indexed, grouped or shown, and no grouping has pieces there.
    periodo(fecha(2024, 3, 1), fecha(2024, 3, 31));
    // A row is ready to be answered, so the zero calls checked below mean that the server was not
    // asked, not that it had nothing to give.
    agregado = tablaEstandar({{101, u"C1"_s, u"I"_s, 1, fecha(2024, 3, 15), 5}});
    form->RdgAgrupamiento->SetItemIndex(-1);
    EXPECT_EQ(reporte(), QString());
    EXPECT_EQ(llamadas(u"DtsPAgrRepor"_s), 0);
    // Agrupamiento returns null past the last grouping, which ends the loop without a fixed count.
    // The two checks after it cover both ends, -1 and the size of the table.
    for (int i = 0; const auto* a = dm->Agrupamiento(i); ++i) {
        SCOPED_TRACE(a->Definicion.Item.toStdString());
        EXPECT_EQ(a->Plantilla.PreviewWindow(), nullptr);
        EXPECT_EQ(a->Datos.IndexDefs().Count(), i == 0 ? 1 : 0) << "as the data module made it";
    }
    EXPECT_EQ(dm->Agrupamiento(-1), nullptr);
    EXPECT_EQ(dm->Agrupamiento(int(Agrupamientos::Tabla().size())), nullptr);
}

TEST_F(ReportCommandTest, TheTypesOfEachKeyComeAsIncomeDeductionsContributions) {
    periodo(fecha(2024, 3, 1), fecha(2024, 3, 31));
    // The server's order is by date; the report's by key, type descending, concept.
    agregado = tablaEstandar({{101, u"C1"_s, u"A"_s, 9, fecha(2024, 3, 5), 1},
                              {101, u"C1"_s, u"E"_s, 5, fecha(2024, 3, 5), 1},
                              {101, u"C1"_s, u"I"_s, 3, fecha(2024, 3, 5), 1},
                              {100, u"C9"_s, u"E"_s, 5, fecha(2024, 3, 5), 1},
                              {101, u"C1"_s, u"I"_s, 1, fecha(2024, 3, 20), 1}});
    ASSERT_EQ(reporte(), QString());
    const std::vector<QStringList> esperadas{
        {u"COD_EMPL=100"_s, u"TIP_CONC=E"_s, u"COD_CONC=5"_s},
        {u"COD_EMPL=101"_s, u"TIP_CONC=I"_s, u"COD_CONC=1"_s},
        {u"COD_EMPL=101"_s, u"TIP_CONC=I"_s, u"COD_CONC=3"_s},
        {u"COD_EMPL=101"_s, u"TIP_CONC=E"_s, u"COD_CONC=5"_s},
        {u"COD_EMPL=101"_s, u"TIP_CONC=A"_s, u"COD_CONC=9"_s},
    };
    EXPECT_EQ(lineas(dm->CdsRptEstandar, {u"COD_EMPL"_s, u"TIP_CONC"_s, u"COD_CONC"_s}), esperadas);

    // A position code in two letter cases is two positions, next to each other.
    form->RdgAgrupamiento->SetItemIndex(2);
    // Three rows make two lines: the two for "ab" fall in March and add up to 1 + 4 = 5 in the
    // first column, while "AB" keeps its own 2.
    agregado = tablaClave(2, {{u"ab    "_s, u"N"_s, 1, u"I"_s, fecha(2024, 3, 5), 1},
                              {u"AB    "_s, u"N"_s, 1, u"I"_s, fecha(2024, 3, 5), 2},
                              {u"ab    "_s, u"N"_s, 1, u"I"_s, fecha(2024, 3, 25), 4}});
    ASSERT_EQ(reporte(), QString());
    EXPECT_EQ(dm->CdsAgrCarg.RecordCount(), 2);
    // The rows carry the code padded with blanks and the search gives it without them. Landing on
    // "AB" instead would read 2 rather than 5 in the next check.
    ASSERT_TRUE(dm->CdsAgrCarg.Locate(u"COD_CARG"_s, {u"ab"_s}));
    EXPECT_EQ(dm->CdsAgrCarg.FieldByName(u"VAL_ACU1"_s).AsFloat(), 5);
}

TEST_F(ReportCommandTest, TheStandardGroupingRunTwiceKeepsNoLineOfTheFirstRun) {
    periodo(fecha(2024, 3, 1), fecha(2024, 3, 31));
    agregado = tablaEstandar({{101, u"C1"_s, u"I"_s, 1, fecha(2024, 3, 15), 100},
                              {101, u"C1"_s, u"I"_s, 2, fecha(2024, 3, 15), 100}});
    ASSERT_EQ(reporte(), QString());
    ASSERT_EQ(dm->CdsRptEstandar.RecordCount(), 2);
    // A different employee, so any line left from the first run would show up as an extra one
    // instead of being merged into the new line.
    agregado = tablaEstandar({{102, u"C2"_s, u"I"_s, 1, fecha(2024, 3, 15), 7}});
    ASSERT_EQ(reporte(), QString());
    EXPECT_EQ(lineas(dm->CdsRptEstandar, {u"COD_EMPL"_s, u"VAL_ACU1"_s}),
              (std::vector<QStringList>{{u"COD_EMPL=102"_s, u"VAL_ACU1=7"_s}}));
}

TEST_F(ReportCommandTest, MonthColumnsFollowTheDatesTypedAndAmountsTheLastQuery) {
    // The query ran for January to March; the report's dates now say March to
    // May: March's amounts go to the first column, and the headings follow.
    periodo(fecha(2024, 1, 1), fecha(2024, 3, 31));
    // Fixes the query's parameters at January to March. The dates typed after it reach the month
    // table and the headings but not these parameters.
    consultar();
    const data::TParams& consulta = dm->QryPreno.Params();
    periodo(fecha(2024, 3, 1), fecha(2024, 5, 31));
    agregado = tablaEstandar({{101, u"C1"_s, u"I"_s, 1, fecha(2024, 3, 15), 100}});
    ASSERT_EQ(reporte(), QString());
    const data::TParams& enviados = ultimaLlamada(u"DtsPAgrRepor"_s).params;
    EXPECT_EQ(enviados.ParamByName(u"FECINIC"_s).Value(),
              consulta.ParamByName(u"FECINIC"_s).Value());
    // The comparison above would also pass if the report had changed the query's parameters along
    // with those sent, so the date itself is checked too.
    EXPECT_EQ(enviados.ParamByName(u"FECINIC"_s).AsDateTime(), fecha(2024, 1, 1));
    EXPECT_EQ(tabla(), u"3 4 5 0 0 0 0 0 0 0 0 0"_s);
    // 15 March falls in the first column because the table starts at month 3. Counted from the
    // query's January it would have gone to VAL_ACU3.
    EXPECT_EQ(dm->CdsRptEstandar.FieldByName(u"VAL_ACU1"_s).AsFloat(), 100);
    rtl::Variant encabezado;
    dm->frxRptAgrCcosGetValue(u"gStMes1"_s, encabezado);
    // The month names are indexed from 0, so 2 is March. The heading is the name in capitals, a
    // carriage return and the two-digit year.
    EXPECT_EQ(encabezado.toString(),
              rtl::UpperCase(rtl::formatSettings().shortMonthNames[2]) + QChar(13) + u"24"_s);
}

TEST_F(ReportCommandTest, ControlsThatWouldChangeTheDataInUseWaitWhileTheAmountsAreGrouped) {
    periodo(fecha(2024, 3, 1), fecha(2024, 3, 31));
    agregado = tablaEstandar({{101, u"C1"_s, u"I"_s, 1, fecha(2024, 3, 15), 100}});
    const std::vector<QWidget*> controles{
        form->BitBtnPrelimin, form->BitBtnImprimir,  form->BitBtnConsultar, form->BitBtnCancelar,
        form->cmbEmpresa,     form->RdgAgrupamiento, form->CmbOrigen,       form->EdtFecInic};
    const std::vector<QAction*> acciones{form->PresentacinPreliminar1, form->Imprimir1,
                                         form->PrepararPgina1, form->Salir1};
    QStringList habilitados;
    // The user clicks while the message pump runs in the middle of the grouping.
    duranteBusqueda = [&] {
        for (QWidget* w : controles)
            if (w->isEnabled())
                habilitados << w->objectName();
        for (QAction* a : acciones)
            if (a->isEnabled())
                habilitados << a->objectName();
        // In Qt, click on a disabled button and trigger on a disabled action do nothing, so these
        // calls have an effect only if a control was left on. processEvents then delivers whatever
        // they queued while the grouping is still under way.
        form->BitBtnPrelimin->click();
        form->PresentacinPreliminar1->trigger();
        form->BitBtnConsultar->click();
        form->RdgAgrupamiento->Button(2)->click();
        QApplication::processEvents();
    };
    ASSERT_EQ(reporte(), QString());
    EXPECT_EQ(habilitados, QStringList());
    EXPECT_EQ(llamadas(u"DtsPAgrRepor"_s), 1) << "no second report started";
    EXPECT_EQ(llamadas(u"DtsPPreno"_s), 0) << "no query started";
    EXPECT_EQ(form->RdgAgrupamiento->ItemIndex(), 0) << "the grouping stayed";
    for (QWidget* w : controles)
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    for (QAction* a : acciones)
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();

    // A failure gives the controls back as well; what was off stays off.
    form->RdgAgrupamiento->SetItemIndex(2);
    // The signature box is already off with this grouping. It is checked beforehand so that the
    // last line can tell restoring the earlier state from simply switching everything on.
    ASSERT_FALSE(form->ChkIncFirm->isEnabled());
    server.failOnce(u"DtsPAgrRepor"_s, u"Conexión perdida"_s);
    EXPECT_TRUE(reporte().contains(u"Conexión perdida"_s));
    EXPECT_TRUE(form->BitBtnPrelimin->isEnabled());
    EXPECT_TRUE(form->cmbEmpresa->isEnabled());
    EXPECT_FALSE(form->ChkIncFirm->isEnabled());
}

TEST_F(ReportCommandTest, TheSignatureFileChosenPrintsUnderTheGrandTotals) {
    QTemporaryDir dir;
    const QString archivo = dir.filePath(u"firmas.txt"_s);
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Firma del Gerente\n");
    // Closing writes out the buffered text, which must be on disk before the report reads the file
    // by its path.
    f.close();
    form->gStDirFirm = archivo;
    periodo(fecha(2024, 3, 1), fecha(2024, 3, 31));
    agregado = tablaEstandar({{101, u"C1"_s, u"I"_s, 1, fecha(2024, 3, 15), 100}});
    ASSERT_EQ(reporte(), QString());
    const reportkit::PreparedReport& r = dm->frxRptEstandar.PreviewWindow()->preparedReport();
    ASSERT_EQ(r.pageCount(), 2) << "the employee, then the summary";
    QStringList resumen;
    const reportkit::PreparedPage& ultima = r.pages().back();
    for (const reportkit::Item& it : ultima.items())
        if (it.kind == reportkit::ItemKind::Text)
            resumen << ultima.text(it);
    EXPECT_TRUE(resumen.join(u'|').contains(u"Firma del Gerente"_s))
        << resumen.join(u'|').toStdString();
}

TEST_F(ReportCommandTest, TheTemplatesVariablesComeFromThePeriodAndTheParameterForm) {
    periodo(fecha(2020, 11, 15), fecha(2021, 1, 31));
    // No query or report runs in this test, so the period is read from the two edits by hand
    // before the variables are asked for.
    form->LeerPeriodo();
    form->ChkIncCarg->setChecked(true);
    form->gStDirFirm = u" /firmas/gerencia.rtf"_s;
    form->CmbOrigen->setCurrentIndex(2);
    Upararep::gStCodiUsua = u"JPEREZ"_s;
    struct Case {
        const char16_t* name;
        rtl::Variant value;
    };
    // The period touches November, December and January, so the third heading is January with
    // "21", the year of that month and not of the start. Names are matched with their exact case:
    // gstmes3 gets no value, and neither does a data set field such as QryEmpre."NOM_EMPR". The
    // signature path comes back with its leading space.
    const Case cases[] = {
        {u"gDtFecInic", rtl::Variant(fecha(2020, 11, 15))},
        {u"gDtFecFina", rtl::Variant(fecha(2021, 1, 31))},
        {u"gStTablaOrigen", rtl::Variant(u"Histórico Acumulados"_s)},
        {u"gStDescripcion", rtl::Variant(u"Reporte Agrupamiento Estándar"_s)},
        {u"gStCodUsua", rtl::Variant(u"JPEREZ"_s)},
        {u"gStNomProg", rtl::Variant(u"QNmVOsEL"_s)},
        {u"gStDateFormat", rtl::Variant(u"dd/MM/yyyy"_s)},
        {u"gStDirFirm", rtl::Variant(u" /firmas/gerencia.rtf"_s)},
        {u"gBoIncCarg", rtl::Variant(true)},
        {u"gStMes3", rtl::Variant(rtl::UpperCase(rtl::formatSettings().shortMonthNames[0]) +
                                  QChar(13) + u"21"_s)},
        {u"gstmes3", rtl::Variant()},
        {u"QryEmpre.\"NOM_EMPR\"", rtl::Variant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString());
        // Declared inside the loop so that a name the handler does not answer leaves it empty,
        // rather than holding the value of the case before.
        rtl::Variant value;
        dm->frxRptAgrCcosGetValue(QString::fromUtf16(c.name), value);
        EXPECT_EQ(value, c.value);
    }
    // The description is worked out when it is asked for: changing the radio group is enough, with
    // no report in between.
    form->RdgAgrupamiento->SetItemIndex(3);
    rtl::Variant descripcion;
    dm->frxRptAgrCcosGetValue(u"gStDescripcion"_s, descripcion);
    EXPECT_EQ(descripcion, rtl::Variant(u"Reporte Agrupado por Niveles de Cargo"_s));
    // This is a global that the fixture does not reset, so the user code would otherwise stay set
    // for the tests that follow.
    Upararep::gStCodiUsua.clear();
}

TEST_F(ReportCommandTest, APreviewLeftOpenPreparesNothingWhileTheAmountsAreGrouped) {
    // A preview left open by an earlier report kept its commands live during
    // the next grouping: its page setup prepared the template again from the
    // data set being filled, which posted the half-made line and failed the
    // grouping with "Dataset not in edit or insert mode", leaving a blank line.
    struct Case {
        const char* what;
        bool toolbar; // else a program calls the preview's page setup
    };
    const Case cases[] = {{"the toolbar's page setup", true}, {"a call of page setup", false}};
    // Any page-setup dialog that opens is accepted as it comes.
    int dialogos = 0;
    QTimer aceptar;
    // With interval 0 it fires whenever an event loop runs, including the one a modal dialog
    // starts. Without it, a page-setup dialog would wait for a user and the test would never end.
    aceptar.setInterval(0);
    QObject::connect(&aceptar, &QTimer::timeout, [&dialogos] {
        if (auto* d =
                qobject_cast<reportkit::PageSetupDialog*>(QApplication::activeModalWidget())) {
            ++dialogos;
            d->accept();
        }
    });
    aceptar.start();
    periodo(fecha(2024, 3, 1), fecha(2024, 3, 31));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        agregado = tablaEstandar({{101, u"C1"_s, u"I"_s, 1, fecha(2024, 3, 15), 100}});
        ASSERT_EQ(reporte(), QString());
        reportkit::PreviewWindow* vista = dm->frxRptEstandar.PreviewWindow();
        ASSERT_NE(vista, nullptr);
        QStringList errores;
        vista->setErrorHandler([&errores](const QString& m) { errores << m; });

        agregado = tablaEstandar({{101, u"C1"_s, u"I"_s, 1, fecha(2024, 3, 15), 100},
                                  {102, u"C2"_s, u"I"_s, 1, fecha(2024, 3, 15), 200},
                                  {103, u"C3"_s, u"E"_s, 2, fecha(2024, 3, 15), 30}});
        QStringList habilitados;
        dialogos = 0;
        // The counter lives in the lambda and starts at 0 for each case. Only the second call
        // acts, so the checks run once, and the calls after it return at once.
        duranteBusqueda = [&, n = 0]() mutable {
            if (++n != 2)
                return; // the second line is half-made now
            for (const char* a : {"print", "pageSetup", "open", "save"})
                if (vista->action(QString::fromLatin1(a))->isEnabled())
                    habilitados << QString::fromLatin1(a);
            // Matching "xport" finds the export buttons whether their names begin with a capital
            // or not.
            for (auto* b : vista->findChildren<QToolButton*>())
                if (b->objectName().contains(u"xport"_s) && b->isEnabled())
                    habilitados << b->objectName();
            // The two routes are stopped at different points. The toolbar's action is disabled, so
            // triggering it opens no dialog and gives no error. A direct call does not pass
            // through the action: its dialog opens, is accepted, and the preparation that follows
            // must throw.
            if (c.toolbar) {
                vista->action(u"pageSetup"_s)->trigger();
                return;
            }
            try {
                vista->pageSetup();
                ADD_FAILURE() << "prepared from the data set being grouped";
            } catch (const rtl::Exception& e) {
                errores << e.message();
            }
        };
        ASSERT_EQ(reporte(), QString());
        EXPECT_EQ(habilitados, QStringList()) << "the preview's commands wait";
        EXPECT_EQ(dialogos, c.toolbar ? 0 : 1);
        // Messages from the preview's error handler and from the exception land in the same list,
        // so a single entry also shows that the refusal is reported once and not by both ways.
        EXPECT_EQ(errores, c.toolbar
                               ? QStringList()
                               : QStringList{u"No se puede preparar el informe mientras sus "
                                             "datos se están agrupando o editando. Inténtelo "
                                             "de nuevo cuando termine el reporte en curso."_s});
        dm->CdsRptEstandar.SetIndexFieldNames(u"COD_EMPL"_s);
        EXPECT_EQ(
            lineas(dm->CdsRptEstandar, {u"COD_EMPL"_s, u"NRO_CONT"_s, u"VAL_ACU1"_s}),
            (std::vector<QStringList>{{u"COD_EMPL=101"_s, u"NRO_CONT=C1"_s, u"VAL_ACU1=100"_s},
                                      {u"COD_EMPL=102"_s, u"NRO_CONT=C2"_s, u"VAL_ACU1=200"_s},
                                      {u"COD_EMPL=103"_s, u"NRO_CONT=C3"_s, u"VAL_ACU1=30"_s}}))
            << "every line whole, none blank";
        EXPECT_TRUE(vista->commandsEnabled()) << "offered again afterwards";
        EXPECT_TRUE(vista->action(u"pageSetup"_s)->isEnabled());
        // C3 occurs only in the second answer, so finding it shows that the window opened by the
        // first report was prepared again.
        EXPECT_TRUE(textos(vista->preparedReport()).join(u'|').contains(u"C3"_s))
            << "the preview shows the new report";
        // The hook refers to variables of this pass, which end here, and the next case's first
        // report would call it again during its grouping.
        duranteBusqueda = nullptr;
    }
}

TEST_F(ReportCommandTest, PositionCodesThatDifferOnlyInLetterCaseAreOneGroupEachWithItsOwnNet) {
    // "GER001" and "ger001" are two positions. The grouped data set's index
    // ordered them without regard to case, so their lines alternated, and the
    // template, whose group break compares the key exactly, printed a page per
    // concept, each with a wrong "NETO A PAGAR".
    periodo(fecha(2024, 3, 1), fecha(2024, 3, 31));
    form->RdgAgrupamiento->SetItemIndex(2);
    // The two codes alternate in the server's rows, so lines left in arrival order, or sorted
    // without regard to case, would break the groups.
    agregado =
        tablaClave(2, {{u"ger001"_s, u"GERENTE REGIONAL"_s, 1, u"I"_s, fecha(2024, 3, 5), 100},
                       {u"GER001"_s, u"GERENTE"_s, 1, u"I"_s, fecha(2024, 3, 5), 1000},
                       {u"ger001"_s, u"GERENTE REGIONAL"_s, 2, u"E"_s, fecha(2024, 3, 5), 30},
                       {u"GER001"_s, u"GERENTE"_s, 2, u"E"_s, fecha(2024, 3, 5), 200},
                       {u"GER001"_s, u"GERENTE"_s, 3, u"I"_s, fecha(2024, 3, 5), 500}});
    ASSERT_EQ(reporte(), QString());
    EXPECT_EQ(lineas(dm->CdsAgrCarg, {u"COD_CARG"_s, u"TIP_CONC"_s, u"COD_CONC"_s}),
              (std::vector<QStringList>{{u"COD_CARG=GER001"_s, u"TIP_CONC=I"_s, u"COD_CONC=1"_s},
                                        {u"COD_CARG=GER001"_s, u"TIP_CONC=I"_s, u"COD_CONC=3"_s},
                                        {u"COD_CARG=GER001"_s, u"TIP_CONC=E"_s, u"COD_CONC=2"_s},
                                        {u"COD_CARG=ger001"_s, u"TIP_CONC=I"_s, u"COD_CONC=1"_s},
                                        {u"COD_CARG=ger001"_s, u"TIP_CONC=E"_s, u"COD_CONC=2"_s}}));
    const reportkit::PreparedReport& r = dm->frxRptAgrCarg.PreviewWindow()->preparedReport();
    ASSERT_EQ(r.pageCount(), 2) << "one page per position";
    const struct {
        const char16_t* nombre;
        // The net is income less deductions: 1000 + 500 - 200 = 1300 for GER001 and 100 - 30 = 70
        // for ger001, printed with the Spanish separators.
        const char16_t* neto;
    } grupos[] = {{u"GERENTE", u"1.300,00"}, {u"GERENTE REGIONAL", u"70,00"}};
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        const QStringList t = textosPagina(r, p);
        // "GERENTE" is also part of "GERENTE REGIONAL", so on the first page it is the net below
        // that tells the two positions apart.
        EXPECT_TRUE(t.join(u'|').contains(QString::fromUtf16(grupos[p].nombre)))
            << t.join(u'|').toStdString();
        const qsizetype neto = t.indexOf(u"NETO A PAGAR"_s);
        ASSERT_GE(neto, 0);
        // indexOf finds only the first label, so the count makes sure that no second net is
        // printed further down the page.
        ASSERT_EQ(t.count(u"NETO A PAGAR"_s), 1);
        EXPECT_EQ(t.at(neto + 1), QString::fromUtf16(grupos[p].neto)) << t.join(u'|').toStdString();
    }
}
