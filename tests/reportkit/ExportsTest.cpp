// The spreadsheet, text, HTML and comma-separated exports.
#include "../rtl/TestLocale.h"
#include "SampleReport.h"
#include "XlsxReadBack.h"
#include "reportkit/Export.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace reportkit;

namespace {

// The part comes back as bytes and is decoded as UTF-8, so accented literals such as "Producción"
// can be looked for directly in the XML.
QString unzipped(const QString& zip, const QString& member) {
    return QString::fromUtf8(fixture::xlsxPart(zip, member));
}

// A helper that returns a value cannot use ASSERT_TRUE, which returns nothing. A file that does
// not open is recorded as a failure with its path, and the caller goes on with an empty text.
QString contents(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

// Format settings outlive a test, so the fixture swaps in the English ones and puts the earlier
// ones back. They are set before the sample is prepared, so preparing and exporting both run under
// the same separators.
class Exports : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = rtl::formatSettings();
        rtl::setFormatSettings(englishSettings());
        // A fatal failure here skips the test body but still runs TearDown, so the earlier
        // settings must already be in saved_ by this point.
        ASSERT_TRUE(dir.isValid());
        prepared = sample.report.prepare();
    }
    void TearDown() override { rtl::setFormatSettings(saved_); }

    // Removed with its contents when the fixture is destroyed. Each test gets a fixture of its
    // own, so file names may repeat between tests.
    QTemporaryDir dir;
    SampleReport sample;
    PreparedReport prepared;
    rtl::FormatSettings saved_;
};

TEST_F(Exports, SpreadsheetKeepsNumbersFontsAndTheLayoutGrid) {
    const QString file = dir.filePath(QStringLiteral("reporte.xlsx"));
    exportXlsx(prepared, file);
    const QString sheet = unzipped(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(sheet.isEmpty());
    // Amounts are number cells, in one column on both pages.
    const QRegularExpression number(
        QStringLiteral("<c r=\"([A-Z]+)(\\d+)\"[^>]*><v>([^<]+)</v></c>"));
    // A cell such as <c r="D7" s="3"><v>250000</v></c> yields "D" as its column and "250000" as
    // its value.
    QStringList values, columnsOfAmounts;
    for (auto m = number.globalMatch(sheet); m.hasNext();) {
        const auto match = m.next();
        values << match.captured(3);
        columnsOfAmounts << match.captured(1);
    }
    // The stored value is the bare number, without thousands separators or the padding zero. Its
    // printed look comes from the number format checked in the styles below.
    EXPECT_TRUE(values.contains(QStringLiteral("1500000.5"))) << values.join(u',').toStdString();
    EXPECT_TRUE(values.contains(QStringLiteral("250000")));
    EXPECT_TRUE(values.contains(QStringLiteral("980000")));
    // What remains is the set of distinct columns. A size of 1 also rules out a sheet with no
    // number cells, which would give 0.
    columnsOfAmounts.removeDuplicates();
    EXPECT_EQ(columnsOfAmounts.size(), 1) << columnsOfAmounts.join(u',').toStdString();
    // Texts, the framed key title merged across its columns, a break between pages.
    EXPECT_TRUE(sheet.contains(QStringLiteral("Producción")));
    EXPECT_TRUE(sheet.contains(QLatin1String("<mergeCell ref=")));
    EXPECT_TRUE(sheet.contains(QLatin1String("<rowBreaks count=\"1\"")));
    const QString styles = unzipped(file, QStringLiteral("xl/styles.xml"));
    EXPECT_TRUE(styles.contains(QLatin1String("formatCode=\"#,##0.00\"")));
    EXPECT_TRUE(styles.contains(QLatin1String("<name val=\"Arial\"/>")));
    EXPECT_TRUE(styles.contains(QLatin1String("<b/>")));
    // The picture goes in as PNG.
    QProcess list;
    // Needs the unzip program on the machine. The wait fails if it cannot start or takes over 30
    // seconds.
    list.start(QStringLiteral("unzip"), {QStringLiteral("-l"), file});
    ASSERT_TRUE(list.waitForFinished(30000));
    EXPECT_TRUE(list.readAllStandardOutput().contains("xl/media/image1.png"));
}

TEST_F(Exports, PlainTextKeepsLinesInReadingOrderAndPagesApart) {
    const QString file = dir.filePath(QStringLiteral("reporte.txt"));
    exportText(prepared, file);
    const QString text = contents(file);
    const QStringList pages = text.split(QLatin1Char('\f'));
    // Two pieces mean a form feed between the pages and none after the last. This is fatal because
    // both pages are indexed below.
    ASSERT_EQ(pages.size(), 2);
    // The " +" accepts any number of blanks between name and amount, so the row matches however
    // wide the padding is.
    const QRegularExpression row(QStringLiteral("1 Sueldo básico +1,500,000.50"));
    EXPECT_TRUE(row.match(pages[0]).hasMatch()) << pages[0].toStdString();
    EXPECT_LT(pages[0].indexOf(QStringLiteral("Centro de Costos:")),
              pages[0].indexOf(QStringLiteral("NETO A PAGAR")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("200 - Producción")));
}

TEST_F(Exports, CsvHasOneRecordPerLineQuotedWhereNeeded) {
    const QString file = dir.filePath(QStringLiteral("reporte.csv"));
    exportCsv(prepared, file);
    // Records are compared whole, so a stray field, blank or quote in one makes it differ.
    const QStringList records = contents(file).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(records.contains(QStringLiteral("1 Sueldo básico,\"1,500,000.50\"")))
        << records.join(u'|').toStdString();
    EXPECT_TRUE(records.contains(QStringLiteral("NETO A PAGAR,\"1,750,000.50\"")));
    // With a semicolon between fields, the commas in 1,500,000.50 no longer clash with the
    // separator and the amount goes unquoted. This export writes over the file of the first one.
    CsvOptions semicolons;
    semicolons.separator = QLatin1Char(';');
    exportCsv(prepared, file, semicolons);
    EXPECT_TRUE(contents(file).contains(QStringLiteral("1 Sueldo básico;1,500,000.50\r\n")));
}

TEST_F(Exports, HtmlIsOneFileWithEveryPageAndThePicture) {
    const QString file = dir.filePath(QStringLiteral("reporte.html"));
    exportHtml(prepared, file);
    const QString html = contents(file);
    EXPECT_EQ(html.count(QLatin1String("<div class=\"page\"")), 2);
    EXPECT_EQ(html.count(QLatin1String("data:image/png;base64,")), 1); // stored once
    EXPECT_EQ(html.count(QLatin1String("class=\"img0\"")), 2);         // shown on both pages
    EXPECT_TRUE(html.contains(QStringLiteral("Compañía de Ejemplo S.A.")));
    // The accented letter may be written as an entity or as itself. Both searches stop after the
    // word, so whatever follows in the title is free.
    EXPECT_TRUE(html.contains(QLatin1String("<title>N&oacute;mina")) ||
                html.contains(QStringLiteral("<title>Nómina")));
}

TEST_F(Exports, EveryExportNamesTheFileItCouldNotWriteAndLeavesNothing) {
    const QString target = dir.filePath(QStringLiteral("sin/carpeta/reporte"));
    // The lambdas capture by reference and run within this test, while the fixture's members and
    // target are alive.
    const std::pair<const char*, std::function<void()>> exports[] = {
        {"pdf",
         [&] {
             exportPdf(prepared, target);
         }},
        {"xlsx",
         [&] {
             exportXlsx(prepared, target);
         }},
        {"text",
         [&] {
             exportText(prepared, target);
         }},
        {"html",
         [&] {
             exportHtml(prepared, target);
         }},
        {"csv",
         [&] {
             exportCsv(prepared, target);
         }},
    };
    for (const auto& [name, run] : exports) {
        SCOPED_TRACE(name);
        try {
            run();
            // Reached when an export returns normally into a folder that does not exist. The
            // failure is recorded and the loop goes on to the next format.
            ADD_FAILURE() << "no error";
        } catch (const rtl::Exception& e) {
            EXPECT_TRUE(e.message().contains(target)) << e.what();
        }
    }
    // Cancelled exports leave nothing either.
    const QString file = dir.filePath(QStringLiteral("cancelado"));
    // Returning false from the progress callback asks the export to stop, which it reports by
    // throwing ECancelled.
    const auto stop = [](int, int) {
        return false;
    };
    EXPECT_THROW(exportXlsx(prepared, file, {}, stop), ECancelled);
    EXPECT_THROW(exportText(prepared, file, {}, stop), ECancelled);
    EXPECT_THROW(exportHtml(prepared, file, stop), ECancelled);
    EXPECT_THROW(exportCsv(prepared, file, {}, stop), ECancelled);
    // Hidden files are listed too, since a leftover temporary with a leading dot would otherwise
    // go unseen. The failed exports above used the same folder, so their leftovers would show here
    // as well.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
