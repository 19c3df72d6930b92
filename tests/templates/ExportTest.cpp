// The export settings of the templates, through the files they write.
#include "reportkit/Export.h"

#include "GroupedTemplate.h"
#include "XlsxReadBack.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>
#include <vector>

using namespace Plantillas;
using fixture::LineaEstandar;

namespace {

// Waits at most 30 seconds for the program and returns its standard output read as UTF-8. The
// checks are EXPECT because an ASSERT needs a function that returns void; after a failure the
// caller still gets whatever was written. The program is found by name, so pdfinfo and pdftotext
// must be installed where the tests run.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(Export, PdfCarriesTheSubjectAndTheTextsOfEveryPage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // One employee with 1000 of income and 1500 of deductions, so the net is 1000 - 1500 = -500.
    // The standard template keeps the sign, and the text "-500,00" below relies on it; the grouped
    // templates print absolute differences.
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
    // The tool pads its labels with spaces, hence the " +". The newline that ends each pattern
    // closes the value: without it the page count 2 would also match a report of 20 pages.
    EXPECT_TRUE(info.contains(
        QRegularExpression(QStringLiteral("Subject: +Reporte Acumulado Mes Concepto\\n"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages: +2\\n"))))
        << info.toStdString();
    // The last argument, "-", sends the text to standard output, where run() picks it up. Accented
    // names come back intact when the PDF maps its glyphs to Unicode, so the search covers that
    // mapping too.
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

// The cells of a sheet row that hold numbers, by column.
std::map<int, fixture::XlsxCell> numbersOfRow(const fixture::XlsxSheet& sheet, int row) {
    // Keyed by column, so walking the map gives the amounts from left to right. Number cells
    // without text are skipped: they hold no amount and would upset the comparison with the
    // thirteen expected values.
    std::map<int, fixture::XlsxCell> out;
    for (const auto& [at, cell] : sheet.cells)
        if (at.first == row && cell.type == u"n" && !cell.text.isEmpty())
            out[at.second] = cell;
    return out;
}

// The sheet row of the first text cell that begins with `label`; 0 for none.
int rowOf(const fixture::XlsxSheet& sheet, const QString& label) {
    // Cells are ordered by row and then by column, so the first match is the topmost one. Sheet
    // rows count from 1, which leaves 0 free to mean that nothing matched.
    for (const auto& [at, cell] : sheet.cells)
        if (cell.type != u"n" && cell.text.startsWith(label))
            return at.first;
    return 0;
}

TEST(Export, WorkbookHoldsEveryAmountAsANumberInThirteenColumnsOnTheReportsPaper) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Income is 1000 and 250 in the first two months, deductions are 300 in the first; the months
    // left out count as zero.
    fixture::Grouped g(fixture::Agrupamiento::Cargo, {{rtl::Variant(QStringLiteral("AN01")),
                                                       QStringLiteral("Analista"),
                                                       1,
                                                       QStringLiteral("Sueldo"),
                                                       QStringLiteral("I"),
                                                       {1000, 250}},
                                                      {rtl::Variant(QStringLiteral("AN01")),
                                                       QStringLiteral("Analista"),
                                                       50,
                                                       QStringLiteral("Salud"),
                                                       QStringLiteral("E"),
                                                       {300}}});
    const QString file = dir.filePath(QStringLiteral("reporte.xlsx"));
    reportkit::exportXlsx(g.prepare(), file, OpcionesFrxXLSXExport1());
    const fixture::XlsxBook book = fixture::readXlsx(file);
    ASSERT_EQ(book.sheets.size(), 1u);
    const fixture::XlsxSheet& sheet = book.sheets[0];

    // Every line of amounts: the twelve months and the total, numbers shown
    // as the page shows them, in the columns of the concept rows. The type
    // totals and the net line are filled by the template's script.
    const std::vector<double> none(11, 0.0);
    const struct {
        const char16_t* label;
        std::vector<double> amounts;
    } lines[] = {
        {u"1 Sueldo", {1000, 250, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1250}},
        {u"TOTAL DEVENGADOS:", {1000, 250, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1250}},
        {u"TOTAL DEDUCCIONES:", {300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 300}},
        // |1000 - 300| and |250 - 0|, and their sum.
        {u"NETO A PAGAR", {700, 250, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 950}},
    };
    std::vector<int> columns, rows;
    for (const auto& line : lines) {
        const QString label = QString::fromUtf16(line.label);
        SCOPED_TRACE(label.toStdString());
        const int row = rowOf(sheet, label);
        ASSERT_GT(row, 0);
        rows.push_back(row);
        const std::map<int, fixture::XlsxCell> numbers = numbersOfRow(sheet, row);
        std::vector<int> here;
        std::vector<double> values;
        for (const auto& [column, cell] : numbers) {
            here.push_back(column);
            values.push_back(cell.text.toDouble());
            EXPECT_EQ(cell.numFmt, u"#,##0.00") << "column " << column;
        }
        // Exact comparison works because the amounts are whole numbers. A month of zero must be a
        // number cell too, or the line would have fewer than thirteen values.
        EXPECT_EQ(values, line.amounts);
        if (columns.empty())
            columns = here;
        EXPECT_EQ(here, columns) << "the amounts of every line share their columns";
    }

    // The thirteen amount columns are thirteen sheet columns side by side, of
    // one width, and no amount cell is merged over several.
    ASSERT_EQ(columns.size(), 13u);
    for (std::size_t k = 1; k < columns.size(); ++k)
        EXPECT_EQ(columns[k], columns[k - 1] + 1);
    // A column without a set width yields -1, so a mix of set and unset columns shows up as a
    // difference.
    const auto width = [&](int column) {
        const auto it = sheet.columnWidths.find(column);
        return it == sheet.columnWidths.end() ? -1.0 : it->second;
    };
    for (int column : columns)
        EXPECT_DOUBLE_EQ(width(column), width(columns.front())) << "column " << column;
    // Each merged range is held against 4 rows x 13 columns = 52 amount cells; a cell is inside
    // when its row and its column both lie within the inclusive bounds.
    for (const fixture::XlsxRange& m : sheet.merged)
        for (const int row : rows)
            for (const int column : columns)
                EXPECT_FALSE(m.firstRow <= row && row <= m.lastRow && m.firstColumn <= column &&
                             column <= m.lastColumn)
                    << "amount at " << row << ":" << column << " merged";

    // It prints on the report's paper: Letter landscape, 10 mm margins.
    EXPECT_EQ(sheet.page.orientation, u"landscape");
    EXPECT_EQ(sheet.page.paperSize, 1);
    // The file stores margins in inches: 10 / 25.4 is about 0.3937.
    for (const double margin :
         {sheet.page.left, sheet.page.right, sheet.page.top, sheet.page.bottom})
        EXPECT_NEAR(margin, 10 / 25.4, 1e-9);
}
