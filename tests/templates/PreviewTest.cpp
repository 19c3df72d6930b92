// Showing a template: the preview window with its pages and export settings.
#include "GroupedTemplate.h"
#include "reportkit/PreviewWindow.h"

#include <gtest/gtest.h>

#include <QTreeWidget>

using namespace Plantillas;

// Shows a grouped template twice, adding a row to its data set in between, and checks that the
// second showing refreshes the pages and outline of the window the first one opened. The test sets
// no preview or export option itself, so the values checked after the first showing come from the
// template.
TEST(Preview, ShowReportPreparesAgainIntoTheSameWindow) {
    fixture::Grouped g(fixture::Agrupamiento::CentroCostos, {{rtl::Variant(100),
                                                              QStringLiteral("Administración"),
                                                              1,
                                                              QStringLiteral("Sueldo"),
                                                              QStringLiteral("I"),
                                                              {1000}}});
    g.plantilla->ShowReport();
    reportkit::PreviewWindow* window = g.plantilla->PreviewWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pageCount(), 1);
    EXPECT_EQ(window->pdfOptions().subject, QStringLiteral("Reporte Acumulado Mes Concepto"));
    EXPECT_FALSE(window->pdfOptions().outline);
    EXPECT_EQ(window->pdfOptions().imageQuality, 95);
    EXPECT_TRUE(window->xlsxOptions().exportNotPrintable);
    EXPECT_EQ(window->zoomMode(), reportkit::PreviewWindow::ZoomMode::Percent);
    EXPECT_FALSE(window->editingAllowed());

    // A second key: the next showing replaces the pages in the same window.
    g.rows->Append();
    // Key 200 differs from the 100 already present, so this row opens a second group instead of
    // adding to the first.
    g.rows->FieldByName(QStringLiteral("COD_CCOS")).SetAsInteger(200);
    g.rows->FieldByName(QStringLiteral("NOM_CCOS")).SetAsString(QStringLiteral("Producción"));
    g.rows->FieldByName(QStringLiteral("COD_CONC")).SetAsInteger(1);
    g.rows->FieldByName(QStringLiteral("TIP_CONC")).SetAsString(QStringLiteral("I"));
    // Only the first month gets 500; the eleven values left out of the braces are written as zero.
    fixture::setMonths(*g.rows, {500});
    g.rows->Post();
    g.plantilla->ShowReport();
    // Comparing the pointers proves the window was kept, not replaced by an equal one.
    EXPECT_EQ(g.plantilla->PreviewWindow(), window);
    // One key gave one page; two keys give two pages and two top-level outline entries.
    EXPECT_EQ(window->pageCount(), 2);
    EXPECT_EQ(window->outlineTree()->topLevelItemCount(), 2);
}
