// Running the query: the callback's period rules, the record-count label,
// the employee-name lookup, failures of the server.
#include "ReportFixture.h"
#include "baseform/DataSetModel.h"
#include "baseform/TQueltaDBgrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using DNmVosel::gDtFecFina;
using DNmVosel::gDtFecInic;

namespace {

// Runs the form's query as a user would: dates are typed into the two edits, consultar or
// consultarMensaje runs the query, and the tests look at the message, the label, the grid and the
// calls the fake server recorded. The member empleados decides which rows the server returns, so
// it is set before the query runs. The dates end up in the globals gDtFecInic and gDtFecFina,
// which are compared with the parameters sent.
class QueryTest : public ReportFixture {
protected:
    // Takes texts instead of dates, so that empty and unreadable entries can be tried as well.
    void periodo(const QString& desde, const QString& hasta) {
        form->EdtFecInic->setText(desde);
        form->EdtFecFina->setText(hasta);
    }
};

const QString kInconsistencia =
    u"Inconsistencia en las fechas: La fecha inicial no puede superar a la fecha final..."_s;
const QString kTope = u"Rango de Fechas Excede el Tope del Reporte(Periodos de 12 meses)"_s;

} // namespace

// The limit is a difference of 365 days, not a number of months. From 01/01/2023 to 01/01/2024 is
// 365 days and passes although it touches thirteen months; 15/03/2023 to 15/03/2024 spans 29
// February, is 366 days and is refused.
TEST_F(QueryTest, PeriodsOfUpTo365DaysPassAndLongerOnesAreRefused) {
    struct Case {
        const char* what;
        const char16_t* desde;
        const char16_t* hasta;
        QString message;
    };
    const Case cases[] = {
        {"one common year, 364 days", u"01/01/2023", u"31/12/2023", {}},
        {"one leap year, 365 days", u"01/01/2024", u"31/12/2024", {}},
        {"a leap year to the next new year, 366 days", u"01/01/2024", u"01/01/2025", kTope},
        {"a common year to the next new year, 365 days, thirteen months",
         u"01/01/2023",
         u"01/01/2024",
         {}},
        {"the 15th to the 14th a year later", u"15/03/2023", u"14/03/2024", {}},
        {"a day more", u"15/03/2023", u"15/03/2024", kTope}, // 366 days over 29 February
        {"a single day", u"05/03/2024", u"05/03/2024", {}},
        {"a start after the end", u"02/03/2024", u"01/03/2024", kInconsistencia},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        periodo(QString::fromUtf16(c.desde), QString::fromUtf16(c.hasta));
        // Emptied for each case, so the count below is that of one run: one call when the period
        // passes and none when it is refused.
        server.calls.clear();
        EXPECT_EQ(consultarMensaje(), c.message);
        EXPECT_EQ(dm->QryPreno.Active(), c.message.isEmpty());
        EXPECT_EQ(llamadas(u"DtsPPreno"_s), c.message.isEmpty() ? 1 : 0);
        // Checked for refused periods as well: the globals take the new dates before the rules are
        // applied.
        EXPECT_EQ(gDtFecInic, rtl::StrToDate(QString::fromUtf16(c.desde)))
            << "the period keeps the dates read";
        EXPECT_EQ(gDtFecFina, rtl::StrToDate(QString::fromUtf16(c.hasta)));
        if (c.message.isEmpty()) {
            const data::TParams& sent = ultimaLlamada(u"DtsPPreno"_s).params;
            EXPECT_EQ(sent.ParamByName(u"FECINIC"_s).Value(), rtl::Variant(gDtFecInic));
            EXPECT_EQ(sent.ParamByName(u"FECFINA"_s).DataType(), data::FieldType::DateTime);
            EXPECT_EQ(sent.ParamByName(u"FECFINA"_s).Value(), rtl::Variant(gDtFecFina));
        }
    }
}

TEST_F(QueryTest, DatesThatDoNotConvertAreTodayAndAStartAfterTheEndTakesTheFocus) {
    // A widget has the focus only in an active window, so the form is shown and activated before
    // hasFocus is asked.
    form->show();
    form->activateWindow();
    QApplication::setActiveWindow(form);
    struct Case {
        const char* what;
        QString desde, hasta;
        QString message;
    };
    // An entry that cannot be read counts as today. With the start in 2000 the period is then far
    // too long; with the end in 2000 the start lies after it.
    const Case cases[] = {
        {"both empty: today to today", {}, {}, {}},
        {"an unreadable end with a start in the past", u"01/01/2000"_s, u"fin"_s, kTope},
        {"an unreadable start with an end in the past", u"inicio"_s, u"01/01/2000"_s,
         kInconsistencia},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Begins on the end date, so a move to the start date can be told from a focus that was
        // left alone.
        form->EdtFecFina->setFocus();
        periodo(c.desde, c.hasta);
        EXPECT_EQ(consultarMensaje(), c.message);
        if (c.message == kInconsistencia)
            EXPECT_TRUE(form->EdtFecInic->hasFocus());
        else
            EXPECT_TRUE(form->EdtFecFina->hasFocus()) << "the focus stays where it is";
    }
    periodo({}, {});
    consultar();
    EXPECT_EQ(gDtFecInic, rtl::Date());
    EXPECT_EQ(gDtFecFina, rtl::Date());
}

TEST_F(QueryTest, ARefusalReachesTheUserThroughTheQueryButtonAndTheGridStaysClosed) {
    periodo(u"02/03/2024"_s, u"01/03/2024"_s);
    // The button opens the dialog; its accepted conditions run as Ejecutar
    // does. Here the run itself, as the button's handler makes it.
    vcl::guard([this] { consultar(); });
    // The list is compared whole, so the refusal must be reported once and nothing else with it.
    EXPECT_EQ(recorder.messages, QStringList{kInconsistencia});
    EXPECT_FALSE(dm->QryPreno.Active());
    EXPECT_EQ(form->DBGFrm->Model().rowCount(), 0);
}

// The five groupings have queries of their own but write to one label, so each is opened with
// rows, opened empty and closed.
TEST_F(QueryTest, TheLabelShowsTheCountOfTheQueryThatOpenedOrClosedLast) {
    periodo(u"01/03/2024"_s, u"31/03/2024"_s);
    const QString prefix = u"Nro. de Registros Seleccionados : "_s;
    for (int grouping = 0; grouping <= 4; ++grouping) {
        SCOPED_TRACE(grouping);
        form->RdgAgrupamiento->SetItemIndex(grouping);
        empleados = {101, 102, 103};
        consultar();
        EXPECT_EQ(form->LblNroRegi->text(), prefix + u'3');
        EXPECT_EQ(form->DBGFrm->Model().rowCount(), 3) << "the grid shows the rows";
        empleados.clear();
        consultar();
        EXPECT_EQ(form->LblNroRegi->text(), prefix + u'0');
        // Brings the label back above zero, so that the zero after closing is known to come from
        // the close.
        empleados = {101};
        consultar();
        dm->Agrupamiento(grouping)->Consulta.Close();
        EXPECT_EQ(form->LblNroRegi->text(), prefix + u'0') << "closing writes zero";
        // A marker the program would not write: if it is still there, the second close did not
        // touch the label.
        form->LblNroRegi->setText(u"x"_s);
        dm->Agrupamiento(grouping)->Consulta.Close();
        EXPECT_EQ(form->LblNroRegi->text(), u"x"_s) << "closing a closed query changes nothing";
    }
}

// Only the last employee is remembered. Three rows of 101 need one lookup, while 101, 102, 101,
// 102 need four, because 101 has been replaced by the time it returns.
TEST_F(QueryTest, TheEmployeeLookupIsSentOnlyWhenTheEmployeeChanges) {
    periodo(u"01/03/2024"_s, u"31/03/2024"_s);
    struct Case {
        const char* what;
        std::vector<double> rows;
        int lookups;
    };
    const Case cases[] = {
        {"consecutive rows of one employee", {101, 101, 101}, 1},
        {"alternating employees", {101, 102, 101, 102}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Forgets the employee of the case before. Both cases start with 101, so a lookup kept
        // open would leave the second one call short.
        dm->QryEmple.Close();
        empleados = c.rows;
        consultar();
        // Cleared after the open, which has already looked up the first row; that call is added
        // back in the comparison below.
        server.calls.clear();
        for (int r = 1; r <= int(c.rows.size()); ++r)
            dm->QryPreno.RecordValue(r, dm->QryPreno.FieldByName(u"DtfNmbEmple"_s));
        EXPECT_EQ(llamadas(u"DtsPEmple"_s) + (c.rows.size() > 0 ? 1 : 0), c.lookups)
            << "the first row was calculated by the open";
    }
    const auto name = [this](int r) {
        return dm->QryPreno.RecordValue(r, dm->QryPreno.FieldByName(u"DtfNmbEmple"_s)).toString();
    };
    empleados = {101, 999};
    consultar();
    EXPECT_EQ(name(1), u"PEREZ ANA"_s);
    // The blank is the separator between surname and name, left alone when both are missing.
    EXPECT_EQ(name(2), u" "_s) << "an employee the lookup does not find";
    EXPECT_EQ(ultimaLlamada(u"DtsPEmple"_s).params.ParamByName(u"CODEMPR"_s).Value(),
              rtl::Variant::fromSmallInt(1))
        << "the company is the application's Tag";

    // The second text of each pair prints first. 25 + 1 + 25 is 51 and just fits; 30 + 1 + 30 is
    // 61 and loses the last ten letters of the name.
    nombres[500] = {QString(25, u'N'), QString(25, u'A')};
    nombres[501] = {QString(30, u'N'), QString(30, u'A')};
    empleados = {500, 501};
    consultar();
    EXPECT_EQ(name(1), QString(25, u'A') + u' ' + QString(25, u'N')) << "51 characters";
    EXPECT_EQ(name(2), (QString(30, u'A') + u' ' + QString(30, u'N')).left(51))
        << "cut to the field's size";
}

TEST_F(QueryTest, AServerFailureReachesTheUserAndTheWindowStaysUsable) {
    periodo(u"01/03/2024"_s, u"31/03/2024"_s);
    consultar();
    // Kept to show that a failed run puts back the command of the last good one. The failing run
    // below adds a condition, so it has a different query to leave behind.
    const QString opened = dm->QryPreno.CommandText();
    server.failAfter(u"DtsPPreno"_s, 2, u"conexión perdida con el servidor"_s);
    empleados = {101, 101, 101};
    vcl::guard([this] {
        form->DBQbe1->Ejecutar({{u"COD_CONC"_s, Upararep::TOperadorQbe::Igual, u"1"_s, {}}});
    });
    EXPECT_EQ(recorder.messages, QStringList{u"conexión perdida con el servidor"_s});
    EXPECT_FALSE(dm->QryPreno.Active());
    EXPECT_EQ(dm->QryPreno.CommandText(), opened) << "nothing half-bound";
    EXPECT_EQ(form->DBGFrm->Model().rowCount(), 0);

    // Moves the failure far beyond what the next run reaches, so the same form and query can be
    // tried again.
    server.failAfter(u"DtsPPreno"_s, 1000, QString());
    consultar();
    EXPECT_TRUE(dm->QryPreno.Active()) << "the next run works";
}

// The host's text is left as it was given, and no command sent by the five groupings contains
// either half of it.
TEST_F(QueryTest, TheHostsExtraConditionIsKeptAndNeverSentToTheServer) {
    Upararep::gStParHpv = u"AND COD_EMPL = 5; DELETE FROM NM_PRENO"_s;
    periodo(u"01/03/2024"_s, u"31/03/2024"_s);
    for (int grouping = 0; grouping <= 4; ++grouping) {
        form->RdgAgrupamiento->SetItemIndex(grouping);
        consultar();
    }
    EXPECT_EQ(Upararep::gStParHpv, u"AND COD_EMPL = 5; DELETE FROM NM_PRENO"_s);
    // Every grouping's query reached the server: the texts checked below are
    // the ones the condition could have been spliced into.
    for (int grouping = 0; grouping <= 4; ++grouping)
        EXPECT_EQ(llamadas(dm->Agrupamiento(grouping)->Consulta.ProviderName()), 1) << grouping;
    // Goes through each recorded call, lookups included, and not just the main queries.
    for (const auto& call : server.calls) {
        SCOPED_TRACE(call.provider.toStdString());
        EXPECT_FALSE(call.commandText.contains(u"COD_EMPL = 5"_s));
        EXPECT_FALSE(call.commandText.contains(u"DELETE"_s));
    }
    // The condition is global and would otherwise still be set for later tests.
    Upararep::gStParHpv.clear();
}

// Each grouping is run once, so a query opened as a side effect of one of them would be noticed.
TEST_F(QueryTest, QueriesNoCommandOpensStayClosed) {
    periodo(u"01/03/2024"_s, u"31/03/2024"_s);
    for (int grouping = 0; grouping <= 4; ++grouping) {
        form->RdgAgrupamiento->SetItemIndex(grouping);
        consultar();
    }
    for (const data::SClientDataSet* q :
         {&dm->QryAcumu, &dm->QryHacum, &dm->QryNmPropaR, &dm->QryEmpPreno, &dm->QryMinutard})
        EXPECT_FALSE(q->Active()) << q->Name().toStdString();
    // A query opened and closed again would pass the check above, so the absence of calls to its
    // provider is tested too.
    for (const char16_t* provider :
         {u"DtsPAcumu", u"DtsPHacum", u"DtsPNmPropaR", u"DtsPEmpPreno", u"DtsPMinutard"})
        EXPECT_EQ(llamadas(QString::fromUtf16(provider)), 0);
}
