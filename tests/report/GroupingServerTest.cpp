// The report command on the demo database through the application server, on
// SQLite and on PostgreSQL (which pads fixed-width texts): every employee,
// contract and concept gets exactly one line holding the sums of its month,
// the pension fund and the leaving date come from the contract, and the
// amounts stay those of the company the report is headed with.
#include "ExceptionRecorder.h"
#include "TestDatabases.h"
#include "TestLocale.h"
#include "appserver/SDCOMConnection.h"
#include "baseform/TQADBQbe.h"
#include "baseform/TfrmFormaReporte.h"
#include "baseform/Upararep.h"
#include "report/DNmVosel.h"
#include "report/UNmVosel.h"
#include "report/templates/Marco.h"
#include "rtl/Format.h"
#include "vcl/Application.h"
#include "vcl/Controls.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <map>
#include <tuple>

using namespace Qt::StringLiterals;
using Plantillas::CampoMes;

namespace {

// Employee, contract (trailing blanks dropped), concept, month column.
using Clave = std::tuple<double, QString, int, int>;

// Drives the window and its data module against an application server over the demo database that
// the test parameter names. A test sets the dates, the source and the company through the window's
// own controls, runs the query, presses the preview button and then reads the lines left in
// CdsRptEstandar. The expected sums come from separate statements sent through the same server, so
// they do not depend on the grouping under test.
class GroupingOnServer : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        QString whyNot;
        const auto context = testdb::demoContext(QString::fromLatin1(GetParam()), &whyNot);
        // GTEST_SKIP returns from SetUp at this point, but GoogleTest still runs TearDown, which
        // then finds neither window nor data module created.
        if (!context)
            GTEST_SKIP() << whyNot.toStdString();
        // Dates reach the window as text written by DateToStr, so the settings are fixed here and
        // do not follow the machine; TearDown puts the system's back.
        rtl::setFormatSettings(spanishSettings());
        server.SetServerName(u"QNmVosel.QNmVoselDmr"_s);
        server.SetConnectionContext(*context);
        Upararep::SustituirServidorRemoto(&server);
        Upararep::gStParEmp = u"1"_s;
        vcl::Application().CreateForm(DNmVosel::DtmNmVosel);
        vcl::Application().CreateForm(UNmVosel::FrmNmVosel);
        // Plain copies of the global pointers. TearDown frees both objects through the globals, so
        // these two serve only while a test runs.
        dm = DNmVosel::DtmNmVosel;
        form = UNmVosel::FrmNmVosel;
    }
    void TearDown() override {
        vcl::FreeAndNil(UNmVosel::FrmNmVosel);
        vcl::FreeAndNil(DNmVosel::DtmNmVosel);
        // The substitute is a member of this fixture, so it is withdrawn before the fixture is
        // destroyed and no pointer to it stays behind.
        Upararep::SustituirServidorRemoto(nullptr);
        Upararep::gStParEmp.clear();
        rtl::setFormatSettings(rtl::FormatSettings::fromSystemLocale());
    }

    void periodo(QDate desde, QDate hasta) {
        form->EdtFecInic->setText(rtl::DateToStr(rtl::fromQDate(desde)));
        form->EdtFecFina->setText(rtl::DateToStr(rtl::fromQDate(hasta)));
    }
    void origen(int indice) {
        form->CmbOrigen->setCurrentIndex(indice);
        // Qt reports a choice made in code differently from one made by the user, so the handler
        // is called directly to make the change take effect.
        form->CmbOrigenClick(form->CmbOrigen);
    }
    void empresa(int codigo) {
        // The company is looked up by the code stored with each entry, not by its position; an
        // unknown code gives -1 and leaves the combo without a selection.
        form->cmbEmpresa->setCurrentIndex(form->cmbEmpresa->findData(codigo));
        form->cmbEmpresaChange(form->cmbEmpresa);
    }
    QString reporte() {
        // Earlier messages are dropped first, so the text returned belongs to this report alone;
        // an empty text means that nothing was recorded while the click was handled.
        recorder.messages.clear();
        form->BitBtnPrelimin->click();
        return recorder.messages.join(u'\n');
    }

    // A statement of the test's own through the server, its rows read back.
    std::vector<std::vector<rtl::Variant>> filas(const QString& sql,
                                                 std::initializer_list<rtl::Variant> valores) {
        data::SClientDataSet q(u"QryPrueba"_s);
        q.SetRemoteServer(&server);
        q.SetProviderName(u"DtsPTemporal"_s);
        q.SetCommandText(sql);
        int i = 0;
        // Values are bound by position, so the caller lists them in the order in which the
        // statement names its parameters: EMPRESA, DESDE, HASTA in sumasDirectas.
        for (const rtl::Variant& v : valores)
            q.Params()[i++].SetValue(v);
        q.Open();
        std::vector<std::vector<rtl::Variant>> out;
        for (q.First(); !q.Eof(); q.Next()) {
            std::vector<rtl::Variant> fila;
            // Columns keep the order of the SELECT list, which is why sumasDirectas can take r[3]
            // as the date and r[4] as the amount.
            for (int c = 0; c < q.FieldCount(); ++c)
                fila.push_back(q.Fields()[c].Value());
            out.push_back(fila);
        }
        return out;
    }

    // The sums of the period's rows of a company, by line and month column,
    // added up here from the payroll rows themselves.
    std::map<Clave, double> sumasDirectas(const char* tabla, QDate desde, QDate hasta,
                                          int codigoEmpresa) {
        std::map<Clave, double> sumas;
        const auto rows = filas(
            u"SELECT A.COD_EMPL, A.NRO_CONT, A.COD_CONC, A.FEC_ACUM, A.VAL_ACUM FROM "_s +
                QString::fromLatin1(tabla) +
                u" A, NM_CONCE B WHERE A.COD_EMPR = B.COD_EMPR AND A.COD_CONC = B.COD_CONC "
                "AND A.COD_EMPR = :EMPRESA AND A.FEC_ACUM >= :DESDE AND A.FEC_ACUM <= :HASTA"_s,
            {codigoEmpresa, rtl::fromQDate(desde), rtl::fromQDate(hasta)});
        for (const auto& r : rows) {
            const QDate f = rtl::toQDate(r[3].toDateTime());
            // Months count from the start of the period, beginning at 1: March 2024 in a period
            // from January 2024 gives 0 * 12 + 3 - 1 + 1 = 3, and January 2024 in one from
            // November 2023 gives 12 + 1 - 11 + 1 = 3.
            const int columna = (f.year() - desde.year()) * 12 + f.month() - desde.month() + 1;
            // Contracts lose their trailing blanks so that the keys match the trimmed ones of the
            // report on both backends. A new key starts at zero, so several dates of one month add
            // up.
            sumas[{r[0].toDouble(), rtl::TrimRight(r[1].toString()), r[2].toInt(), columna}] +=
                r[4].toDouble();
        }
        return sumas;
    }

    std::map<Clave, double> sumasDelReporte() {
        std::map<Clave, double> sumas;
        data::TClientDataSet& ds = dm->CdsRptEstandar;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            for (int k = 1; k <= 12; ++k) {
                const double v = ds.FieldByName(CampoMes(k)).AsFloat();
                // Only months with an amount get a key. sumasDirectas keeps a key even for a sum
                // of zero, so comparing sizes relies on no month of the demo netting to zero.
                if (v != 0)
                    sumas[{ds.FieldByName(u"COD_EMPL"_s).AsFloat(),
                           ds.FieldByName(u"NRO_CONT"_s).AsString(),
                           ds.FieldByName(u"COD_CONC"_s).AsInteger(), k}] = v;
            }
        }
        return sumas;
    }

    appserver::SDCOMConnection server;
    ExceptionRecorder recorder;
    DNmVosel::TDtmNmVosel* dm = nullptr;
    UNmVosel::TFrmNmVosel* form = nullptr;
};

} // namespace

TEST_P(GroupingOnServer, EachEmployeeContractAndConceptGetsOneLineWithTheSumsOfItsMonths) {
    const QDate desde(2024, 1, 1), hasta(2024, 3, 31);
    origen(1);
    periodo(desde, hasta);
    // An empty list adds no condition of the user's. The query has to run before the report, which
    // groups under the conditions left in the query's text.
    form->DBQbe1->Ejecutar({});
    ASSERT_EQ(reporte(), QString());

    const std::map<Clave, double> esperadas = sumasDirectas("NM_ACUMU", desde, hasta, 1);
    ASSERT_FALSE(esperadas.empty());
    const std::map<Clave, double> obtenidas = sumasDelReporte();
    // Equal sizes, together with every expected key being found below, prove that both maps hold
    // the same keys and that the report adds none.
    ASSERT_EQ(obtenidas.size(), esperadas.size());
    for (const auto& [clave, suma] : esperadas) {
        SCOPED_TRACE(std::get<1>(clave).toStdString());
        const auto o = obtenidas.find(clave);
        ASSERT_NE(o, obtenidas.end());
        // Half a cent of tolerance absorbs the rounding of floating-point sums added in a
        // different order.
        EXPECT_NEAR(o->second, suma, 0.005);
    }
    // The map of sums would hide a repeated line, since the later one overwrites the earlier under
    // the same key; the lines are therefore counted on their own.
    std::map<std::tuple<double, QString, int>, int> lineas;
    data::TClientDataSet& ds = dm->CdsRptEstandar;
    for (ds.First(); !ds.Eof(); ds.Next())
        ++lineas[{ds.FieldByName(u"COD_EMPL"_s).AsFloat(), ds.FieldByName(u"NRO_CONT"_s).AsString(),
                  ds.FieldByName(u"COD_CONC"_s).AsInteger()}];
    for (const auto& [linea, veces] : lineas)
        EXPECT_EQ(veces, 1) << std::get<1>(linea).toStdString();

    // The contracts of the demo's fixed cases.
    struct Caso {
        double empleado;
        const char16_t* contrato;
        bool conFondo;
        bool inactivo;
    };
    const Caso casos[] = {{41020685, u"D'ONOFRIO-05", true, false},
                          {41020822, u"CT000006-1", false, false},
                          {41020959, u"CT000007-1", true, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString::fromUtf16(c.contrato).toStdString());
        ASSERT_TRUE(
            ds.Locate(u"COD_EMPL;NRO_CONT"_s, {c.empleado, QString::fromUtf16(c.contrato)}));
        EXPECT_EQ(ds.FieldByName(u"NRO_CONT"_s).AsString(), QString::fromUtf16(c.contrato))
            << "stored without the server's padding";
        EXPECT_EQ(ds.FieldByName(u"NOM_ENTI"_s).AsString().isEmpty(), !c.conFondo);
        // Comparing the name with its own trimmed form shows that no blanks remain at either end,
        // whatever the fund is called.
        EXPECT_EQ(ds.FieldByName(u"NOM_ENTI"_s).AsString(),
                  rtl::Trim(ds.FieldByName(u"NOM_ENTI"_s).AsString()));
        EXPECT_EQ(ds.FieldByName(u"FEC_DEJA"_s).IsNull(), !c.inactivo);
    }
    ASSERT_TRUE(ds.Locate(u"COD_EMPL"_s, {41020959.0}));
    EXPECT_EQ(ds.FieldByName(u"FEC_DEJA"_s).AsDateTime(), rtl::EncodeDate(2024, 8, 15));
}

TEST_P(GroupingOnServer, TheReportKeepsToTheCompanyItIsHeadedWith) {
    const QDate desde(2024, 1, 1), hasta(2024, 1, 31);
    periodo(desde, hasta);
    form->DBQbe1->Ejecutar({});
    // Another grouping and back: the standard query's text is built again,
    // without the conditions of the query that ran, and then another company.
    form->RdgAgrupamiento->SetItemIndex(1);
    form->RdgAgrupamiento->SetItemIndex(0);
    empresa(2);
    ASSERT_EQ(reporte(), QString());
    const std::map<Clave, double> obtenidas = sumasDelReporte();
    const std::map<Clave, double> esperadas = sumasDirectas("NM_PRENO", desde, hasta, 2);
    ASSERT_FALSE(esperadas.empty());
    EXPECT_EQ(obtenidas.size(), esperadas.size()) << "the company's lines, no other's";
    // The size alone could match by chance. Company 1's contracts above belong to codes around 41
    // million, far below this bound, so a line of that company would show up here.
    for (const auto& [clave, suma] : obtenidas)
        EXPECT_GT(std::get<0>(clave), 1e9) << "company 2's employee codes";

    // A query for company 2, then company 1 chosen without querying again:
    // the query's conditions name company 2, the report company 1.
    form->DBQbe1->Ejecutar({});
    empresa(1);
    ASSERT_EQ(reporte(), QString());
    // Both restrictions apply together, and no row can belong to company 2 and company 1 at once,
    // so the report ends empty and without a message.
    EXPECT_EQ(dm->CdsRptEstandar.RecordCount(), 0) << "no amount of another company";
}

// Each backend runs the whole suite once; its name reaches SetUp through GetParam.
INSTANTIATE_TEST_SUITE_P(Backends, GroupingOnServer, ::testing::ValuesIn(testdb::kBackends),
                         testdb::backendName);
