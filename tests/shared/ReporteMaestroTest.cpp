// The master print layout: its bands as a derived layout prints them over a
// data set, where each element stands, and nothing at all for no rows.
#include "../reportkit/PreparedText.h"
#include "../rtl/TestLocale.h"
#include "FakeRemoteServer.h"
#include "PageGeometry.h"
#include "reportkit/PreviewWindow.h"
#include "rtl/Format.h"
#include "shared/UREPORQ2.h"

#include <gtest/gtest.h>

#include <QAction>

using namespace Qt::StringLiterals;
using reportkit::Item;
using reportkit::PreparedPage;
using reportkit::PreparedReport;

namespace {

// A layout built on the master as report layouts are: it gives the report a
// data set and keeps everything else.
class TRptPrueba : public UREPORQ2::TRptReporteMaestro {
public:
    // Creates the data set, adds rows with COD from 1 to filas, and only then hands it to the
    // layout. With filas at 0 the data set exists but has no rows.
    explicit TRptPrueba(int filas) {
        CdsPrueba.FieldDefs().Add(u"COD"_s, data::FieldType::Integer);
        CdsPrueba.CreateDataSet();
        for (int i = 1; i <= filas; ++i) {
            CdsPrueba.Append();
            CdsPrueba.FieldByName(u"COD"_s).SetAsInteger(i);
            CdsPrueba.Post();
        }
        SetDataSet(&CdsPrueba);
    }
    data::TClientDataSet CdsPrueba{u"CdsPrueba"_s};
};

// The format settings are global, so they are set before each test, to make dates print as
// dd/MM/yyyy, and put back to the system's afterwards.
class ReporteMaestroTest : public ::testing::Test {
protected:
    void SetUp() override { rtl::setFormatSettings(spanishSettings()); }
    void TearDown() override { rtl::setFormatSettings(rtl::FormatSettings::fromSystemLocale()); }
};

// Counts the items whose whole text equals the given one. "Usuario" therefore does not count
// "Usuario:", and both can be expected exactly once on a page.
int contar(const PreparedPage& p, const QString& text) {
    int n = 0;
    for (const Item& it : p.items())
        n += it.kind == reportkit::ItemKind::Text && p.text(it) == text;
    return n;
}

} // namespace

TEST_F(ReporteMaestroTest, EveryPageHasHeaderColumnsAndFooterAndTheSummaryCountsTheRows) {
    // About thirty detail bands fit a Letter page under the header bands,
    // so forty rows take two pages.
    TRptPrueba rpt(40);
    const PreparedReport r = rpt.QCKReporte.prepare();
    ASSERT_EQ(r.pageCount(), 2);
    // Adds up over both pages. A detail band is recognised by the rectangle whose left edge is
    // 155.8 mm inside the 10 mm margin, at x = 165.8, so forty rows must give forty of them.
    int detalles = 0;
    for (int i = 0; i < r.pageCount(); ++i) {
        SCOPED_TRACE(i);
        const PreparedPage& p = r.pages()[std::size_t(i)];
        // Letter paper in millimetres: 8.5 and 11 inches of 25.4 each.
        EXPECT_DOUBLE_EQ(p.width(), 215.9);
        EXPECT_DOUBLE_EQ(p.height(), 279.4);
        const QStringList textos = pageTexts(r, i);
        for (const QString& t :
             {u"Página:"_s, u"Fecha:"_s, u"Hora:"_s, u"NIT:"_s, u"Descripcion Informe    "_s,
              u"Usuario"_s, u"Hora"_s, u"Op."_s, u"QueltA:"_s, u"Programa "_s, u"Usuario:"_s,
              u"Nombre Usuario"_s, u"Formato Fecha:"_s, u"Formato Fecha"_s, u"Brisvane"_s})
            EXPECT_EQ(contar(p, t), 1) << t.toStdString();
        EXPECT_TRUE(textos.contains(QString::number(i + 1))) << "page number";
        // Uses the time kept in the report, since a second reading of the clock could fall on the
        // next day.
        EXPECT_TRUE(textos.contains(rtl::DateToStr(r.preparedAt))) << "date of printing";
        // The detail band's three audit cells print on an opaque ground.
        for (const Item& it : p.items())
            detalles +=
                it.kind == reportkit::ItemKind::Rect && std::abs(it.x - (10 + 155.8)) < 0.01;
        // The summary follows the last row, so its caption belongs on the second page and must be
        // missing from the first.
        EXPECT_EQ(contar(p, u"Número de Registros de Detalle:"_s), i == 1 ? 1 : 0);
    }
    EXPECT_EQ(detalles, 40) << "one detail band per row";
    EXPECT_TRUE(pageTexts(r, 1).contains(u"40"_s)) << "the summary's count";
}

TEST_F(ReporteMaestroTest, ElementsStandWhereTheDesignPutsThemInTheirFonts) {
    TRptPrueba rpt(1);
    const PreparedReport r = rpt.QCKReporte.prepare();
    ASSERT_EQ(r.pageCount(), 1);
    const PreparedPage& p = r.pages()[0];
    struct Case {
        QString text;
        double left, top; // from the band's corner, millimetres
        double bandTop;   // the band's top on the page
        const char* family;
        float size;
        bool bold, italic;
    };
    // Header at the top margin; the column header below its 24.6 mm; the
    // summary after the one 6.1 mm detail band; the footer at the bottom.
    const double header = 10, columns = 10 + 24.6, summary = columns + 13.2 + 6.1,
                 footer = 279.4 - 10 - 10.8;
    // The summary starts at 34.6 + 13.2 + 6.1 = 53.9, so its caption is expected at y = 53.9 + 1.3
    // = 55.2. The footer starts at 258.6, which puts its texts at y = 260.5.
    const Case cases[] = {
        {u"NIT:"_s, 116.7, 4.8, header, "Times New Roman", 8, true, false},
        {u"Descripcion Informe    "_s, 21.2, 13.8, header, "Times New Roman", 8, true, false},
        {u"Página:"_s, 174.9, 1.3, header, "Arial", 7, false, false},
        {u"1"_s, 183.9, 1.3, header, "Arial", 7, false, false},
        {u"Hora:"_s, 174.9, 9.3, header, "Arial", 7, false, false},
        {u"Usuario"_s, 136.5, 3.7, columns, "MS Sans Serif", 8, false, false},
        {u"Op."_s, 190.2, 3.7, columns, "MS Sans Serif", 8, false, false},
        {u"Número de Registros de Detalle:"_s, 113.8, 1.3, summary, "Arial", 10, false, false},
        {u"QueltA:"_s, 3.2, 1.9, footer, "Courier New", 8, false, false},
        {u"Formato Fecha"_s, 123.0, 1.9, footer, "Courier New", 8, false, false},
        {u"Brisvane"_s, 163.2, 1.9, footer, "Courier New", 8, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const Item* it = findText(p, c.text);
        ASSERT_NE(it, nullptr);
        // The left margin of 10 mm is added here, while bandTop already includes the top margin.
        EXPECT_NEAR(it->x, 10 + c.left, 0.01);
        EXPECT_NEAR(it->y, c.bandTop + c.top, 0.01);
        const reportkit::ItemStyle& s = r.style(*it);
        // A style refers to its font by index into the report's list; family, bold and italic are
        // found there, but the size is in the style itself.
        EXPECT_EQ(r.fonts()[s.font].family, QString::fromLatin1(c.family));
        EXPECT_EQ(s.size, c.size);
        EXPECT_EQ(r.fonts()[s.font].bold, c.bold);
        EXPECT_EQ(r.fonts()[s.font].italic, c.italic);
        EXPECT_EQ(s.fill, qRgb(255, 255, 255)) << "opaque";
        EXPECT_EQ(s.hAlign, reportkit::HAlign::Left);
    }
    int reglas = 0;
    for (const Item& it : p.items())
        if (it.kind == reportkit::ItemKind::Line) {
            ++reglas;
            // A line's width is stored in hundredths of a millimetre, unlike x and y above, which
            // compare directly in millimetres. The frame is three pixels at 96 to the inch, about
            // 0.79 mm.
            EXPECT_NEAR(it.w / 100.0, 198.4, 0.01);
            EXPECT_NEAR(r.style(it).frameWidth, 3 * 25.4 / 96, 0.01);
        }
    EXPECT_EQ(reglas, 2);
}

TEST_F(ReporteMaestroTest, TheCompanyFieldsPrintEmptyUntilALayoutOpensItsQuery) {
    TRptPrueba rpt(1);
    // A new layout knows its provider and its parameter but has no server, so its query can't have
    // fetched anything yet.
    EXPECT_EQ(rpt.QryEmpresa.ProviderName(), u"DtsPEmpresa"_s);
    EXPECT_EQ(rpt.QryEmpresa.RemoteServer(), nullptr);
    EXPECT_TRUE(rpt.QryEmpresa.SAuditFields());
    ASSERT_EQ(rpt.QryEmpresa.Params().Count(), 1);
    EXPECT_EQ(rpt.QryEmpresa.Params()[0].Name(), u"CODEMPR"_s);
    EXPECT_EQ(rpt.QryTemp.ProviderName(), u"DtsPTemporal"_s);
    EXPECT_FALSE(rpt.QryTemp.Active());
    const QStringList vacio = pageTexts(rpt.QCKReporte.prepare(), 0);
    // Checked after prepare(), to show that preparing the report does not open the query by
    // itself.
    EXPECT_FALSE(rpt.QryEmpresa.Active());

    FakeRemoteServer server;
    server.setTable(u"DtsPEmpresa"_s,
                    {{{u"NOM_EMPR"_s, data::FieldType::String, 60},
                      {u"NIT_EMPR"_s, data::FieldType::String, 20},
                      {u"BMP_REPO"_s, data::FieldType::Blob}},
                     {{u"NOMINA DEMO S.A."_s, u"900.123"_s, rtl::Variant::null()}}});
    // The server and the company code are set before Open(). The same layout is then prepared a
    // second time and must pick up the row that is now there.
    rpt.QryEmpresa.SetRemoteServer(&server);
    rpt.QryEmpresa.ParamByName(u"CODEMPR"_s).SetAsInteger(1);
    rpt.QryEmpresa.Open();
    const QStringList lleno = pageTexts(rpt.QCKReporte.prepare(), 0);
    // The page prepared earlier must lack the name, which shows that it comes from the opened
    // query and not from a caption of the design.
    EXPECT_FALSE(vacio.contains(u"NOMINA DEMO S.A."_s));
    EXPECT_TRUE(lleno.contains(u"NOMINA DEMO S.A."_s));
    EXPECT_TRUE(lleno.contains(u"900.123"_s));
}

TEST_F(ReporteMaestroTest, NoRowsPrintNothingAtAll) {
    TRptPrueba rpt(0);
    bool antes = false;
    // Takes the place of the layout's own handler and calls it in turn. As the flag is still true
    // afterwards, the zero pages below come from the missing rows and not from a handler that
    // cancelled the printing. The handler runs even when there is nothing to print.
    rpt.QCKReporte.beforePrint = [&](reportkit::Report& r, bool& print) {
        antes = true;
        rpt.QCKReporteBeforePrint(r, print);
        EXPECT_TRUE(print) << "the master's handler leaves the flag";
    };
    EXPECT_EQ(rpt.QCKReporte.prepare().pageCount(), 0);
    EXPECT_TRUE(antes);
    TRptPrueba sinDatos(1);
    // Here a row exists but the layout has no data set, which must give no pages either.
    sinDatos.SetDataSet(nullptr);
    EXPECT_EQ(sinDatos.QCKReporte.prepare().pageCount(), 0);
}

TEST_F(ReporteMaestroTest, ThePreviewOffersTextHtmlAndCsvButNoOtherExport) {
    TRptPrueba rpt(3);
    rpt.Preview();
    reportkit::PreviewWindow* w = rpt.PreviewWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->pageCount(), 1);
    EXPECT_EQ(w->zoomMode(), reportkit::PreviewWindow::ZoomMode::FitPage);
    // Actions are looked up by object name, and the export ones that are not offered must still
    // exist: they are hidden, not absent.
    for (const char* name : {"exportText", "exportHtml", "exportCsv", "save"})
        EXPECT_TRUE(w->action(QString::fromLatin1(name))->isVisible()) << name;
    for (const char* name : {"exportPdf", "exportXlsx", "quickExportPdf", "quickExportXlsx"})
        EXPECT_FALSE(w->action(QString::fromLatin1(name))->isVisible()) << name;
    w->close();
}

TEST_F(ReporteMaestroTest, TheWidestCompanyAndEveryCaptionPrintInsideTheirCells) {
    // A company name of the 60 characters its field holds ran over the tax
    // number beside it, and the summary's caption over the count.
    TRptPrueba rpt(3);
    FakeRemoteServer server;
    QString nombre;
    // Puts a space at every tenth place, so the name is nine W and a space, six times over: 60
    // characters of a wide letter, with gaps where the text could wrap.
    while (nombre.size() < 60)
        nombre += nombre.size() % 10 == 9 ? u' ' : u'W';
    server.setTable(u"DtsPEmpresa"_s,
                    {{{u"NOM_EMPR"_s, data::FieldType::String, 60},
                      {u"NIT_EMPR"_s, data::FieldType::String, 20},
                      {u"BMP_REPO"_s, data::FieldType::Blob}},
                     {{nombre, u"99999999999999999999"_s, rtl::Variant::null()}}});
    rpt.QryEmpresa.SetRemoteServer(&server);
    rpt.QryEmpresa.ParamByName(u"CODEMPR"_s).SetAsInteger(1);
    rpt.QryEmpresa.Open();
    const PreparedReport r = rpt.QCKReporte.prepare();
    // Without a page the loop below would not run and the test would pass with nothing checked.
    ASSERT_GT(r.pageCount(), 0);
    for (int page = 0; page < r.pageCount(); ++page) {
        // Each page is checked on its own, and the faults found are joined into the failure
        // message, one to a line.
        const QStringList faults = fixture::layoutFaults(r, page);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
}
