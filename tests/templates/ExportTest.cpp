// The export settings of the templates, through the files they write.
#include "reportkit/Export.h"

#include "GroupedTemplate.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Plantillas;
using fixture::LineaEstandar;

namespace {

// Gives back the standard output even after a failed check, since EXPECT does not stop the test;
// the caller's own checks then show what was missing. Needs the program on the search path.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Checks the written file with pdfinfo and pdftotext, so the result is judged by a reader
// independent of the exporter. One employee earns 1000 and has 1500 deducted, which makes the net
// amount 1000 - 1500 = -500, expected as "-500,00".
TEST(Export, PdfCarriesTheSubjectAndTheTextsOfEveryPage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    fixture::Standard s(
        {LineaEstandar{
             1001, QStringLiteral("C1"), 1, QStringLiteral("Sueldo"), QStringLiteral("I"), {1000}},
         LineaEstandar{1001,
                       QStringLiteral("C1"),
                       50,
                       QStringLiteral("Salud"),
                       QStringLiteral("E"),
                       {1500}}});
    const QString file = dir.filePath(QStringLiteral("reporte.pdf"));
    reportkit::exportPdf(s.prepare(), file, OpcionesFrxPDFExport());

    const QString info = run(QStringLiteral("pdfinfo"), {file});
    // The pattern accepts any number of spaces, because pdfinfo pads its labels into a column.
    EXPECT_TRUE(info.contains(
        QRegularExpression(QStringLiteral("Subject: +Reporte Acumulado Mes Concepto\\n"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages: +2\\n"))))
        << info.toStdString();
    // The final "-" sends the text to standard output instead of a file, and -layout keeps texts
    // that share a line on the page together.
    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    for (const QString& shown :
         {QStringLiteral("EMPLEADO: Ana María Pérez Gómez"), QStringLiteral("DEVENGADOS"),
          QStringLiteral("TOTAL DEDUCCIONES:"), QStringLiteral("NETO A PAGAR"),
          QStringLiteral("TOTAL GENERAL DEVENGADOS"), QStringLiteral("-500,00")}) {
        SCOPED_TRACE(shown.toStdString());
        EXPECT_TRUE(text.contains(shown));
    }
}

// Looks only at the first sheet's XML, so the expected texts must be stored in the sheet itself
// and not in a shared text part. The two amounts, 1000 and 250, add up to the total 1.250,00.
TEST(Export, WorkbookHoldsTheCellsOfTheLayout) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    fixture::Grouped g(TAgrupamiento::Cargo, {{rtl::Variant(QStringLiteral("AN01")),
                                               QStringLiteral("Analista"),
                                               1,
                                               QStringLiteral("Sueldo"),
                                               QStringLiteral("I"),
                                               {1000, 250}}});
    const QString file = dir.filePath(QStringLiteral("reporte.xlsx"));
    reportkit::exportXlsx(g.prepare(), file, OpcionesFrxXLSXExport1());
    const QString sheet =
        run(QStringLiteral("unzip"),
            {QStringLiteral("-p"), file, QStringLiteral("xl/worksheets/sheet1.xml")});
    // "1.250,00" is searched as formatted text, while the check after the loop wants 250 as a bare
    // value; together they cover both ways an amount can be stored.
    for (const QString& shown : {QStringLiteral("NETO A PAGAR"),
                                 QStringLiteral("TOTAL DEVENGADOS:"), QStringLiteral("1.250,00")}) {
        SCOPED_TRACE(shown.toStdString());
        EXPECT_TRUE(sheet.contains(shown));
    }
    // Amount cells of fields and sums are numbers in the sheet.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>250</v>"))) << sheet.left(3000).toStdString();
}
