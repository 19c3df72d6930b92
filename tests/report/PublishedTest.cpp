// The handlers the report publishes: code that holds one of its objects runs
// them by name through Qt's meta-object, as the form resources bind them.
#include "ReportFixture.h"
#include "report/RNmVosel.h"
#include "report/UFirma.h"
#include "report/UNmImpre.h"

#include <QMetaMethod>

#include <tuple>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The public invokable methods of a class, by name.
QStringList invocables(const QMetaObject& mo) {
    // Starts at methodOffset, so only methods the class declares itself are listed; a handler
    // inherited from a base class would not be found. Signals are skipped because Qt treats them
    // as public too.
    QStringList names;
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
        const QMetaMethod m = mo.method(i);
        if (m.access() == QMetaMethod::Public && m.methodType() != QMetaMethod::Signal)
            names << QString::fromLatin1(m.name());
    }
    return names;
}

// Needed by the test that runs handlers on a live data module; the check of names reads static
// meta-objects and does without a fixture.
class PublishedTest : public ReportFixture {};

} // namespace

// No form or report is created, since the names come from each class's staticMetaObject. A handler
// that is renamed, made non-public or no longer declared invokable still compiles but disappears
// from this list.
TEST(Published, EveryHandlerTheResourcesBindIsReachableByName) {
    struct Case {
        const QMetaObject* clase;
        QStringList handlers;
    };
    // Names are compared exactly, including case, so odd spellings such as LlenarArregloLAbels
    // have to stay as they are. Parameters are not compared.
    const Case cases[] = {
        {&DNmVosel::TDtmNmVosel::staticMetaObject,
         {u"QryPrenoCalcFields"_s, u"QryPrenoAfterOpen"_s, u"QryPrenoBeforeOpen"_s,
          u"QryNmPropaRCalcFields"_s, u"frxRptAgrCcosGetValue"_s, u"QryPrenoAfterClose"_s,
          u"CdsRptEstandarNewRecord"_s, u"CdsAgrCcosNewRecord"_s, u"CdsAgrCargNewRecord"_s,
          u"CdsAgrNcarNewRecord"_s, u"CdsAgrCrelNewRecord"_s, u"ExportarExcel"_s}},
        {&UNmVosel::TFrmNmVosel::staticMetaObject,
         {u"FormCreate"_s, u"FormResize"_s, u"cmbEmpresaChange"_s, u"CmbOrigenClick"_s,
          u"RdgAgrupamientoClick"_s, u"EdtFecInicChange"_s, u"EdtFecFinaChange"_s,
          u"QaFecha1Click"_s, u"QaFecha2Click"_s, u"ChkIncFirmClick"_s, u"ChkIncSuelClick"_s,
          u"ChkIncCargClick"_s, u"SpdBttnFirmasClick"_s, u"PrepararPgina1Click"_s,
          u"DBQbe1SetupParametros"_s, u"BitBtnReporte"_s, u"VerificaArchivoFirmas"_s}},
        {&UFirma::TFrmFirma::staticMetaObject,
         {u"SpdBtnFileClick"_s, u"SpeedButton1Click"_s, u"SpeedButton2Click"_s}},
        {&UNmImpre::TFrmNmImpRe::staticMetaObject, {u"FormCreate"_s, u"BtnAceptarClick"_s}},
        {&RNmVosel::TRptNmVosel::staticMetaObject,
         {u"FormCreate"_s, u"QCKReporteBeforePrint"_s, u"LLenarArregloMeses"_s,
          u"LlenarArregloLAbels"_s, u"QRBCabDetBeforePrint"_s, u"DetailBand1BeforePrint"_s,
          u"QRGroup1BeforePrint"_s, u"QRBTotConceptoBeforePrint"_s, u"QRCabConcBeforePrint"_s,
          u"QRBTotEmplBeforePrint"_s, u"ChildBand1BeforePrint"_s, u"ChildBand2BeforePrint"_s,
          u"ChildBand4BeforePrint"_s, u"ChildBand6BeforePrint"_s, u"QRBand1BeforePrint"_s,
          u"ChildBand5BeforePrint"_s, u"ChildBand3BeforePrint"_s, u"ChildBand7BeforePrint"_s,
          u"SmmBndResumenBeforePrint"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clase->className());
        const QStringList found = invocables(*c.clase);
        for (const QString& h : c.handlers)
            EXPECT_TRUE(found.contains(h)) << h.toStdString();
    }
}

TEST_F(PublishedTest, AHandlerRunByNameDoesWhatItsBindingDoes) {
    // The templates' get-value handler, run by name with its reference
    // argument, answers a month heading; the new-record handler zeroes the
    // month fields of the line being appended.
    const auto periodo = std::pair(DNmVosel::gDtFecInic, DNmVosel::gDtFecFina);
    DNmVosel::gDtFecInic = rtl::EncodeDate(2024, 3, 1);
    DNmVosel::gDtFecFina = rtl::EncodeDate(2024, 3, 31);
    rtl::Variant value;
    // invokeMethod returns false when no method fits the name and argument types. The Variant goes
    // in as a reference, so the handler's answer lands in value.
    ASSERT_TRUE(QMetaObject::invokeMethod(dm, "frxRptAgrCcosGetValue", Q_ARG(QString, u"gStMes1"_s),
                                          Q_ARG(rtl::Variant&, value)));
    // Month names are indexed from 0, so 2 is March. The expected text is built from the format
    // settings and does not depend on the language of the names.
    EXPECT_EQ(value.toString(),
              rtl::UpperCase(rtl::formatSettings().shortMonthNames[2]) + QChar(13) + u"24"_s);

    data::TClientDataSet& ds = dm->CdsAgrCarg;
    ds.Append();
    // A value other than zero goes in first, as the zero read after the call would otherwise prove
    // nothing.
    ds.FieldByName(u"VAL_ACU5"_s).SetAsFloat(7);
    ASSERT_TRUE(QMetaObject::invokeMethod(dm, "CdsAgrCargNewRecord", Q_ARG(data::TDataSet&, ds)));
    EXPECT_EQ(ds.FieldByName(u"VAL_ACU5"_s).AsFloat(), 0);
    // Discards the appended line, so the data set keeps no trace of the test.
    ds.Cancel();
    std::tie(DNmVosel::gDtFecInic, DNmVosel::gDtFecFina) = periodo;
}
