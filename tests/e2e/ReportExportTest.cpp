// The report as a user gets it: qti-host runs the built library on the demo
// database in batch mode (company, period, source, grouping, query, report
// command) and exports the preview to PDF and XLSX. The PDF, read back with
// pdftotext, holds the titles, the twelve month headings and, for every group
// and concept type, the total of the amounts that this test sums directly in
// SQL over the same rows; the workbook holds the same amounts as numbers, and
// every line of amounts in thirteen sheet columns.
// One host run per grouping and source, each a test case of its own.
#include "DemoGroupings.h"
#include "ProgramRun.h"
#include "XlsxReadBack.h"
#include "appserver/Sqlite.h"
#include "rtl/Format.h"
#include "rtl/FormatSettings.h"
#include "tools/host/ExitStatus.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

using namespace Qt::StringLiterals;

namespace {

const QString kDemoDb = QString::fromUtf8(QTI_DEMO_DB);

struct Source {
    const char* option;
    const char* table;
    QDate from, to;
    const char16_t* caption;
};

// Three months of each source; the history holds the year before.
const Source kSources[] = {
    {"preno", "NM_PRENO", QDate(2024, 3, 1), QDate(2024, 5, 31), u"Prenómina"},
    {"acumu", "NM_ACUMU", QDate(2024, 11, 1), QDate(2025, 1, 31), u"Acumulados"},
    {"hacum", "NM_HACUM", QDate(2023, 10, 1), QDate(2023, 12, 31), u"Histórico Acumulados"},
};

const char16_t* const kDescriptions[] = {
    u"Reporte Agrupamiento Estándar", u"Reporte Agrupado por Centro de Costos",
    u"Reporte Agrupado por Cargo", u"Reporte Agrupado por Niveles de Cargo",
    u"Reporte Agrupado por Cargos Relacionados"};

using testsupport::run;
using Outcome = testsupport::ProgramOutcome;

// An amount as the report writes it, in the locale the host runs in.
double amountOf(QString text) {
    const rtl::FormatSettings& s = rtl::formatSettings();
    text.remove(s.thousandSeparator);
    text.replace(s.decimalSeparator, u'.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : std::nan("");
}

// Amounts compared to the cent, in order.
std::vector<long long> cents(std::vector<double> values) {
    std::vector<long long> out;
    for (const double v : values)
        out.push_back(std::llround(v * 100));
    std::sort(out.begin(), out.end());
    return out;
}

struct Totals {
    std::vector<double> income;     // one per group: its "TOTAL DEVENGADOS:"
    std::vector<double> deductions; // one per group and type: "TOTAL DEDUCCIONES:"
    double allIncome = 0, allOther = 0;
};

// The sums of the period's amounts of company 1 per group of the report and
// concept type, over the rows the grouping's query selects.
Totals totalsInSql(int grouping, const Source& s) {
    appserver::sqlite::Database db(kDemoDb, appserver::sqlite::Database::Mode::ReadOnly);
    const demo::Grouping& g = demo::kGroupings[grouping];
    const QByteArray sql = QByteArray("SELECT B.TIP_CONC, SUM(A.VAL_ACUM) FROM ") + s.table +
                           " A, NM_CONCE B" + g.tables +
                           " WHERE A.COD_EMPR = B.COD_EMPR AND A.COD_CONC = B.COD_CONC" + g.joins +
                           " AND A.COD_EMPR = 1 AND A.FEC_ACUM >= ?1 AND A.FEC_ACUM <= ?2" +
                           " GROUP BY " + g.key + ", B.TIP_CONC";
    appserver::sqlite::Statement sums(db, sql);
    sums.bindText(1, s.from.toString(u"yyyy-MM-dd 00:00:00"_s).toUtf8());
    sums.bindText(2, s.to.toString(u"yyyy-MM-dd 00:00:00"_s).toUtf8());
    Totals t;
    while (sums.step()) {
        const double sum = sums.columnDouble(1);
        if (QByteArrayView(sums.columnText(0)) == "I") {
            t.income.push_back(sum);
            t.allIncome += sum;
        } else {
            t.deductions.push_back(sum);
            t.allOther += sum;
        }
    }
    return t;
}

// The amount at the end of each line of the text that begins with `label`.
std::vector<double> lastAmounts(const QString& text, const QString& label) {
    std::vector<double> out;
    for (const QString& line : text.split(u'\n')) {
        if (line.trimmed().startsWith(label))
            out.push_back(amountOf(line.trimmed().split(u' ', Qt::SkipEmptyParts).back()));
    }
    return out;
}

// The values of the number cells of a sheet.
std::vector<double> numbersOf(const fixture::XlsxSheet& sheet) {
    std::vector<double> out;
    for (const auto& [at, cell] : sheet.cells)
        if (cell.type == u"n" && !cell.text.isEmpty())
            out.push_back(cell.text.toDouble());
    return out;
}

// The type totals and net lines of the sheet have their thirteen amounts as
// numbers shown "#,##0.00", in thirteen adjacent sheet columns of one width,
// the columns of every other amount too (the concept code is a number of
// its own).
void expectThirteenAmountColumns(const fixture::XlsxSheet& sheet) {
    std::map<int, std::map<int, fixture::XlsxCell>> numbersByRow;
    for (const auto& [at, cell] : sheet.cells)
        if (cell.type == u"n" && !cell.text.isEmpty())
            numbersByRow[at.first][at.second] = cell;
    std::set<int> columns;
    int totals = 0, nets = 0;
    for (const auto& [at, cell] : sheet.cells) {
        const bool total = cell.type != u"n" && (cell.text.startsWith(u"TOTAL DEVENGADOS:"_s) ||
                                                 cell.text.startsWith(u"TOTAL DEDUCCIONES:"_s));
        const bool net = cell.type != u"n" && cell.text.startsWith(u"NETO A PAGAR"_s);
        if (!total && !net)
            continue;
        totals += total, nets += net;
        const auto& numbers = numbersByRow[at.first];
        EXPECT_EQ(numbers.size(), 13u) << cell.text.toStdString() << " row " << at.first;
        for (const auto& [column, amount] : numbers) {
            columns.insert(column);
            EXPECT_EQ(amount.numFmt, u"#,##0.00") << at.first << ":" << column;
        }
    }
    EXPECT_GT(totals, 0);
    EXPECT_GT(nets, 0);
    ASSERT_EQ(columns.size(), 13u);
    EXPECT_EQ(*columns.rbegin() - *columns.begin(), 12);
    std::set<double> widths;
    for (const int c : columns)
        widths.insert(sheet.columnWidths.count(c) ? sheet.columnWidths.at(c) : -1.0);
    EXPECT_EQ(widths.size(), 1u);
    for (const auto& [row, numbers] : numbersByRow) {
        for (const auto& [column, cell] : numbers) {
            if (cell.numFmt == u"#,##0.00") {
                EXPECT_TRUE(columns.count(column)) << "amount at " << row << ":" << column;
            }
        }
    }
}

bool holds(const std::vector<double>& numbers, double amount) {
    return std::any_of(numbers.begin(), numbers.end(), [amount](double n) {
        return std::llround(n * 100) == std::llround(amount * 100);
    });
}

using Case = std::tuple<int, int>; // grouping, source

class ReportExport : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(ReportExport, PdfAndWorkbookHoldTheTitlesHeadingsAndTheTotalsSqlGives) {
    const auto [grouping, source] = GetParam();
    const Source& s = kSources[source];
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"reporte.pdf"_s), xlsx = dir.filePath(u"reporte.xlsx"_s);
    const Outcome host =
        run(QString::fromUtf8(QTI_HOST_PATH),
            {u"--library"_s, QString::fromUtf8(QTI_MODULE_PATH), u"--alias"_s, kDemoDb,
             u"--company"_s, u"1"_s, u"--batch"_s, u"--from"_s, s.from.toString(Qt::ISODate),
             u"--to"_s, s.to.toString(Qt::ISODate), u"--source"_s, QString::fromLatin1(s.option),
             u"--grouping"_s, QString::number(grouping), u"--export"_s, pdf, u"--export"_s, xlsx});
    ASSERT_EQ(host.exitCode, int(ExitStatus::Done)) << host.err.toStdString();

    const Outcome text = run(u"pdftotext"_s, {u"-q"_s, u"-layout"_s, pdf, u"-"_s});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    const QString& t = text.out;

    // Titles, read cell by cell; a title that wraps in its cell reads on
    // with one blank.
    const Outcome cells = run(u"pdftotext"_s, {u"-q"_s, pdf, u"-"_s});
    const QString titulos = cells.out.simplified();
    EXPECT_TRUE(titulos.contains(grouping == 0 ? u"NÓMINA - Reporte Acumulado"_s
                                               : u"Nómina - Reporte Acumulado"_s));
    EXPECT_TRUE(titulos.contains(QString::fromUtf16(kDescriptions[grouping]) + u" - "_s +
                                 QString::fromUtf16(s.caption)));
    EXPECT_TRUE(titulos.contains(u"Periodo: "_s + rtl::DateToStr(rtl::fromQDate(s.from)) +
                                 u" - "_s + rtl::DateToStr(rtl::fromQDate(s.to))));
    EXPECT_TRUE(titulos.contains(u"Comercial Ñandú S.A.C."_s)) << "company 1 heads every page";

    // The twelve headings from the start's month, in order on one line, their
    // years on the line below.
    QStringList months, years;
    for (int k = 0; k < 12; ++k) {
        const QDate d = s.from.addMonths(k);
        months << QRegularExpression::escape(
            rtl::UpperCase(rtl::formatSettings().shortMonthNames[d.month() - 1]));
        years << d.toString(u"yy"_s);
    }
    EXPECT_TRUE(QRegularExpression(months.join(u"\\s+"_s)).match(t).hasMatch())
        << months.join(u' ').toStdString();
    EXPECT_TRUE(QRegularExpression(years.join(u"\\s+"_s)).match(t).hasMatch());

    // Every group's and type's total, as SQL sums them.
    const Totals sql = totalsInSql(grouping, s);
    ASSERT_FALSE(sql.income.empty());
    EXPECT_EQ(cents(lastAmounts(t, u"TOTAL DEVENGADOS:"_s)), cents(sql.income));
    EXPECT_EQ(cents(lastAmounts(t, u"TOTAL DEDUCCIONES:"_s)), cents(sql.deductions));
    if (grouping == 0) {
        EXPECT_EQ(cents(lastAmounts(t, u"TOTAL GENERAL DEVENGADOS"_s)), cents({sql.allIncome}));
        EXPECT_EQ(cents(lastAmounts(t, u"TOTAL GENERAL DEDUCCIONES"_s)), cents({sql.allOther}));
        EXPECT_EQ(cents(lastAmounts(t, u"TOTAL NOMINA"_s)), cents({sql.allIncome - sql.allOther}));
    }

    // The workbook: the same amounts, as numbers, in thirteen columns.
    const fixture::XlsxBook book = fixture::readXlsx(xlsx);
    ASSERT_FALSE(book.sheets.empty());
    expectThirteenAmountColumns(book.sheets.front());
    const std::vector<double> numbers = numbersOf(book.sheets.front());
    std::vector<double> expected = sql.income;
    expected.insert(expected.end(), sql.deductions.begin(), sql.deductions.end());
    if (grouping == 0)
        expected.insert(expected.end(),
                        {sql.allIncome, sql.allOther, sql.allIncome - sql.allOther});
    for (const double amount : expected)
        EXPECT_TRUE(holds(numbers, amount)) << amount;
}

INSTANTIATE_TEST_SUITE_P(GroupingsAndSources, ReportExport,
                         ::testing::Combine(::testing::Range(0, 5), ::testing::Range(0, 3)),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             return std::string(kSources[std::get<1>(i.param)].option) +
                                    "_grouping" + std::to_string(std::get<0>(i.param));
                         });
