// The employee block and the salary row of the month-by-concept layout
// against the demo database through the real application server: each value
// the lookups bring is checked against the same question asked directly in
// SQL.
#include "../rtl/TestLocale.h"
#include "../vcl/ExceptionRecorder.h"
#include "appserver/Sqlite.h"
#include "baseform/TfrmFormaReporte.h"
#include "baseform/Upararep.h"
#include "report/DNmVosel.h"
#include "report/RNmVosel.h"
#include "report/UNmVosel.h"
#include "rtl/Format.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// Prints the layout over the SQLite demo database and compares its labels with answers read over
// the fixture's own read-only connection. SetUp points the connection globals at the database,
// creates the data module, the parameter form and the report, and chooses the company so that its
// settings load. A test asks SQL for a contract and the expected values, calls imprimir to fill
// CdsReporte with one row and prepare the layout, then reads the texts left on the labels of rpt.
// Forms, flags and format settings are process globals, so TearDown frees or resets them for the
// next test.
const QString kDemoDb = QString::fromUtf8(QTI_DEMO_DB);

class LayoutDemoDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The labels and the expected texts are formatted under these process-wide settings, so
        // they must be in place before either is built.
        rtl::setFormatSettings(spanishSettings());
        Upararep::gStProtocolo = u"sqlite"_s;
        Upararep::gStAliasCnx = kDemoDb;
        Upararep::gStParEmp = u"1"_s;
        // The data module comes first and TearDown frees in reverse order, so the form and the
        // report do not outlive it.
        vcl::Application().CreateForm(DNmVosel::DtmNmVosel);
        vcl::Application().CreateForm(UNmVosel::FrmNmVosel);
        vcl::Application().CreateForm(RNmVosel::RptNmVosel);
        form = UNmVosel::FrmNmVosel;
        rpt = RNmVosel::RptNmVosel;
        // Qt emits activated only for a user's choice, so the signal is sent by hand to run what
        // picking the company would run.
        emit form->cmbEmpresa->activated(form->cmbEmpresa->currentIndex());
        // A fatal failure here skips the test body, yet TearDown still runs and frees what was
        // created.
        ASSERT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join(u'\n').toStdString();
        ASSERT_EQ(vcl::Application().Tag(), 1);
    }
    void TearDown() override {
        vcl::FreeAndNil(RNmVosel::RptNmVosel);
        vcl::FreeAndNil(UNmVosel::FrmNmVosel);
        vcl::FreeAndNil(DNmVosel::DtmNmVosel);
        UNmVosel::gBoIncSuel = false;
        rtl::setFormatSettings(rtl::FormatSettings::fromSystemLocale());
    }

    /// The first column of the first row of `sql` on the demo database, as
    /// text with trailing blanks removed; empty without rows.
    QString sql(const QString& text) {
        appserver::sqlite::Statement st(db, text.toUtf8());
        if (!st.step())
            return {};
        // SQLite owns this text and gives a null pointer for NULL, so it is copied into a QString
        // while the statement is still alive.
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.handle(), 0));
        return t ? rtl::TrimRight(QString::fromUtf8(t)) : QString();
    }
    static QString literal(const QString& text) {
        // Doubles the inner quotes, as SQL asks: D'ONOFRIO-05 becomes 'D''ONOFRIO-05'.
        return u'\'' + QString(text).replace(u'\'', u"''"_s) + u'\'';
    }
    /// A date as the database holds it, as an SQL literal.
    static QString fecha(QDate d) { return literal(d.toString(u"yyyy-MM-dd 00:00:00"_s)); }

    /// Prepares the layout over one row of the contract, source `origen`
    /// (the parameter form's list), period [inicio, fin].
    void imprimir(double empleado, const QString& contrato, int origen, QDate inicio, QDate fin) {
        // Source, globals and edits must be set before prepare. The period is held twice, as dates
        // in the data module's globals and as text in the form, and the two must agree.
        form->CmbOrigen->setCurrentIndex(origen);
        DNmVosel::gDtFecInic = rtl::fromQDate(inicio);
        DNmVosel::gDtFecFina = rtl::fromQDate(fin);
        form->EdtFecInic->setText(rtl::DateToStr(DNmVosel::gDtFecInic));
        form->EdtFecFina->setText(rtl::DateToStr(DNmVosel::gDtFecFina));
        data::TClientDataSet& cds = DNmVosel::DtmNmVosel->CdsReporte;
        // Drops the row of an earlier call, so a test can print several times and still have
        // exactly one row, dated at the start of the period.
        cds.EmptyDataSet();
        cds.Append();
        cds.FieldByName(u"COD_EMPL"_s).SetAsFloat(empleado);
        cds.FieldByName(u"NRO_CONT"_s).SetAsString(contrato);
        cds.FieldByName(u"COD_CONC"_s).SetAsInteger(1);
        cds.FieldByName(u"NOM_CONC"_s).SetAsString(u"SUELDO"_s);
        cds.FieldByName(u"FEC_ACUM"_s).SetAsDateTime(rtl::fromQDate(inicio));
        cds.FieldByName(u"VAL_ACUM"_s).SetAsFloat(1000);
        cds.FieldByName(u"TIP_CONC"_s).SetAsString(u"I"_s);
        cds.Post();
        // The returned pages are dropped: the tests read the texts that prepare leaves on the
        // report's own labels.
        rpt->QCKReporte.prepare();
        EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join(u'\n').toStdString();
    }
    static QString texto(const reportkit::TextObject* t) { return rtl::TrimRight(t->text); }

    ExceptionRecorder recorder;
    appserver::sqlite::Database db{kDemoDb, appserver::sqlite::Database::Mode::ReadOnly};
    UNmVosel::TFrmNmVosel* form = nullptr;
    RNmVosel::TRptNmVosel* rpt = nullptr;
};

int anoDemo(appserver::sqlite::Database& db) {
    appserver::sqlite::Statement st(db, "SELECT MAX(FEC_ACUM) FROM NM_ACUMU");
    st.step();
    // Keeps the year of the latest amount, so 2021-12-31 00:00:00 gives 2021. MAX returns a row
    // even for an empty table, then holding NULL, which would end here as year 0.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.handle(), 0)))
        .left(4)
        .toInt();
}

} // namespace

TEST_F(LayoutDemoDbTest, AContractNumberWithAQuoteFindsItsContractFundAndSalary) {
    const QString nro = u"D'ONOFRIO-05"_s;
    const QString donde = u" WHERE COD_EMPR = 1 AND NRO_CONT = "_s + literal(nro);
    const double empleado = sql(u"SELECT COD_EMPL FROM NM_CONTR"_s + donde).toDouble();
    ASSERT_GT(empleado, 0) << "the demo data holds the quoted contract";
    const int ano = anoDemo(db);
    // Asks for the salary row, whose labels are checked further down.
    UNmVosel::gBoIncSuel = true;
    imprimir(empleado, nro, 1, QDate(ano, 1, 1), QDate(ano, 12, 31));

    EXPECT_EQ(texto(rpt->QRLabel31), nro);
    EXPECT_EQ(texto(rpt->QRLabel18),
              rtl::FormatFloat(u"##,##0.00"_s,
                               sql(u"SELECT SUE_BASI FROM NM_CONTR"_s + donde).toDouble()));
    EXPECT_EQ(texto(rpt->QRLabel16),
              sql(u"SELECT B.NOM_CCOS FROM NM_CONTR A, GN_CCOST B WHERE B.COD_EMPR = A.COD_EMPR "
                  "AND B.COD_CCOS = A.COD_CCOS AND A.COD_EMPR = 1 AND A.NRO_CONT = "_s +
                  literal(nro)));
    // QDate::fromString must match its whole input, so the time after the first ten characters is
    // cut off.
    const QDate ingreso = QDate::fromString(
        sql(u"SELECT FEC_INGR FROM NM_CONTR"_s + donde).left(10), u"yyyy-MM-dd"_s);
    EXPECT_EQ(texto(rpt->QRLabel27), rtl::DateToStr(rtl::fromQDate(ingreso)));
    const QString fondo =
        sql(u"SELECT B.NOM_ENTI FROM NM_CUENT A, NM_ENTID B WHERE B.COD_EMPR = A.COD_EMPR AND "
            "B.TIP_ENTI = A.TIP_ENTI AND B.COD_ENTI = A.COD_ENTI AND A.TIP_ENTI = 'AFP' AND "
            "B.COD_SUCU = 0 AND A.COD_EMPR = 1 AND A.NRO_CONT = "_s +
            literal(nro));
    // An empty expected name would also match a label that was never filled, so the fund must
    // exist for the comparison to mean anything.
    ASSERT_FALSE(fondo.isEmpty());
    EXPECT_EQ(texto(rpt->QRLabel30), fondo);
    // The salary row: the first change on or after the start.
    EXPECT_EQ(texto(rpt->QRLblVige), QString::number(ano));
    // Several changes may match, but sql() keeps the first row, so ORDER BY FEC_NOVE makes it the
    // earliest.
    EXPECT_EQ(
        texto(rpt->QRLblSuel),
        rtl::FormatFloat(u"###,##0.00"_s,
                         sql(u"SELECT SUE_BASI FROM NM_HSUEL"_s + donde + u" AND FEC_NOVE >= "_s +
                             fecha(QDate(ano, 1, 1)) + u" ORDER BY FEC_NOVE"_s)
                             .toDouble()));
    EXPECT_FALSE(texto(rpt->QRLblSuel).isEmpty());
    // Days worked of the salary concept, from the accumulated table.
    const QString dias = sql(
        u"SELECT SUM(CAN_ACUM) FROM NM_ACUMU"_s + donde +
        u" AND COD_CONC = (SELECT COD_SUEL FROM NM_PARCO WHERE COD_EMPR = 1) AND FEC_ACUM >= "_s +
        fecha(QDate(ano, 1, 1)) + u" AND FEC_ACUM <= "_s + fecha(QDate(ano, 12, 31)));
    ASSERT_FALSE(dias.isEmpty());
    EXPECT_EQ(texto(rpt->QRLblDiaTt), rtl::FormatFloat(u"#,##0.00"_s, dias.toDouble()));
}

TEST_F(LayoutDemoDbTest, ThePositionOfTheAmountsInThePeriodWinsOverTheHistory) {
    // A contract promoted during the year: two movements in its history.
    appserver::sqlite::Statement st(
        db, "SELECT COD_EMPL, NRO_CONT, MAX(FEC_MOVI) FROM NM_HICAR WHERE COD_EMPR = 1 "
            "GROUP BY COD_EMPL, NRO_CONT HAVING COUNT(*) = 2 ORDER BY COD_EMPL LIMIT 1");
    // MAX(FEC_MOVI) is the later of the two movements, the promotion itself; the order with LIMIT
    // 1 favours the lowest employee code.
    ASSERT_TRUE(st.step()) << "the demo data holds a promotion";
    const double empleado = sqlite3_column_double(st.handle(), 0);
    const QString nro = rtl::TrimRight(
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.handle(), 1))));
    const QDate movimiento = QDate::fromString(
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.handle(), 2)))
            .left(10),
        u"yyyy-MM-dd"_s);
    const int ano = movimiento.year();
    // Format 'f' without decimals writes the whole code; the default format would turn 1234567
    // into 1.23457e+06.
    const QString contrato = u" AND A.COD_EMPR = 1 AND A.COD_EMPL = "_s +
                             QString::number(empleado, 'f', 0) + u" AND A.NRO_CONT = "_s +
                             literal(nro);
    // Names the first position by date between two dates, both included. The order decides the
    // answer when the position changes within the period.
    const auto cargo = [&](const QString& tabla, const QString& fechaCol, QDate desde,
                           QDate hasta) {
        return sql(u"SELECT B.NOM_CARG FROM "_s + tabla +
                   u" A, BI_CARGO B WHERE A.COD_EMPR = B.COD_EMPR AND A.COD_CARG = B.COD_CARG"_s +
                   contrato + u" AND A."_s + fechaCol + u" >= "_s + fecha(desde) + u" AND A."_s +
                   fechaCol + u" <= "_s + fecha(hasta) + u" ORDER BY A."_s + fechaCol);
    };
    const QString delContrato =
        sql(u"SELECT B.NOM_CARG FROM NM_CONTR A, BI_CARGO B WHERE A.COD_EMPR = B.COD_EMPR AND "
            "A.COD_CARG = B.COD_CARG"_s +
            contrato);

    struct Case {
        const char* name;
        int origen;
        QDate from, to;
        QString expected;
    };
    // Starting a month before the change lets the old position come first in the amounts, while
    // the history's first movement in the period is the change. For a change on 2021-06-01 the
    // period runs from 2021-05-01 to 2021-12-31.
    const QDate desde = movimiento.addMonths(-1);
    const QDate hasta(ano, 12, 31);
    const QDate antesDesde(ano - 1, 1, 1), antesHasta(ano - 1, 12, 31);
    const Case cases[] = {
        {"the accumulated amounts' first position", 1, desde, hasta,
         cargo(u"NM_ACUMU"_s, u"FEC_ACUM"_s, desde, hasta)},
        {"the historical source reads NM_HACUM", 2, antesDesde, antesHasta,
         cargo(u"NM_HACUM"_s, u"FEC_ACUM"_s, antesDesde, antesHasta)},
        {"nothing in the period: the contract's", 1, QDate(ano + 1, 1, 1), QDate(ano + 1, 3, 31),
         delContrato},
    };
    const QString historia = cargo(u"NM_HICAR"_s, u"FEC_MOVI"_s, desde, hasta);
    ASSERT_FALSE(historia.isEmpty());
    // If two sources gave the same name, a layout reading the wrong one would still pass, so the
    // expected answers must differ.
    ASSERT_NE(cases[0].expected, historia) << "the promotion lies inside the period";
    ASSERT_NE(cases[1].expected, delContrato);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.expected.isEmpty());
        // The same report is prepared again for each case, so the label must be overwritten and
        // not keep the position of the case before.
        imprimir(empleado, nro, c.origen, c.from, c.to);
        EXPECT_EQ(texto(rpt->QRLabel13), c.expected);
    }
}

TEST_F(LayoutDemoDbTest, TheCountrysDigitsMaskTheCodeAndAttributeSixShowsTheEndOfAContract) {
    // The inactive contract of the first company.
    const QString donde = u" FROM NM_CONTR WHERE COD_EMPR = 1 AND IND_ACTI = 'I'"_s;
    // The queries on this condition have no ORDER BY, so they are sure to describe one contract
    // only while the data holds a single inactive one.
    const double empleado = sql(u"SELECT COD_EMPL"_s + donde).toDouble();
    const QString nro = sql(u"SELECT NRO_CONT"_s + donde);
    ASSERT_GT(empleado, 0);
    const QString digitos =
        sql(u"SELECT IDE_NDIG FROM GN_PAPAI WHERE COD_INTE = (SELECT PAI_EMPR FROM GN_EMPRE WHERE "
            "COD_EMPR = 1)"_s);
    // Checked before imprimir, so the mask must already be there after SetUp. Six digits give
    // 000000.
    EXPECT_EQ(UNmVosel::gStMascEmpl, QString(digitos.toInt(), u'0'));
    const int ano = anoDemo(db);
    imprimir(empleado, nro, 0, QDate(ano, 1, 1), QDate(ano, 6, 30));
    EXPECT_EQ(texto(rpt->QRLblcod_empl),
              rtl::FormatFloat(QString(digitos.toInt(), u'0'), empleado));
    // Zeros pad a short code to the mask's length: 45 under 000000 becomes 000045. A longer code
    // would not be cut, so this needs one that fits.
    EXPECT_EQ(texto(rpt->QRLblcod_empl).size(), digitos.toInt());
    EXPECT_EQ(texto(rpt->QRLabel22), u"Fecha Cese:"_s);
    EXPECT_TRUE(rpt->QRLabel20->visible);
    const QDate deja =
        QDate::fromString(sql(u"SELECT FEC_DEJA"_s + donde).left(10), u"yyyy-MM-dd"_s);
    EXPECT_EQ(texto(rpt->QRLabel23), rtl::DateToStr(rtl::fromQDate(deja)));
    EXPECT_EQ(texto(rpt->QRLabel35), u"I"_s);
}
