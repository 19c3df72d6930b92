// The PDF export: texts readable on their pages, fonts embedded, files
// written whole or not at all.
#include "../rtl/TestLocale.h"
#include "FileModes.h"
#include "SampleReport.h"
#include "reportkit/Export.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace reportkit;

namespace {

// Exports the sample report to PDF in a temporary folder and judges the result from outside, by
// running command-line tools on it or by searching its raw bytes. Tool runs go through runFully,
// which gives the exit code and both output streams; run and pdfPageText narrow that to standard
// output for checks that only look for text. The fixture sets English format settings before a
// test and puts the former ones back after it, since the expected amounts are written as
// 1,500,000.50. The tests need pdftotext, pdfinfo and pdffonts on the path, while qpdf is used
// only when found.
struct Output {
    int status = -1;
    QString out;
    QString err;
};

// Blocks for up to 30 seconds. A timeout or a failed start fails the running test through
// EXPECT_TRUE, but the function still returns what output has arrived, so the caller's own checks
// run as well. Both streams are read as UTF-8, which the accented texts need.
Output runFully(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
    // A crashed program gives -1, so its exit code cannot pass for a 0.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Drops the exit code and standard error: a tool that fails with a message there just yields what
// it wrote to standard output, possibly nothing.
QString run(const QString& program, const QStringList& args) {
    return runFully(program, args).out;
}

// Pages count from 1 here. Giving -f and -l the same number limits the output to that page,
// -layout keeps cells of one row on one line, and the last "-" sends the text to standard output
// instead of a file.
QString pdfPageText(const QString& file, int page) {
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                QString::number(page), QStringLiteral("-layout"), file, QStringLiteral("-")});
}

class Pdf : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the assertion below: when that fails, gtest skips the test body but still
        // runs TearDown, which needs the former settings.
        saved_ = rtl::formatSettings();
        rtl::setFormatSettings(englishSettings());
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { rtl::setFormatSettings(saved_); }

    // gtest builds a new fixture for each test, so each has an empty folder of its own, removed
    // with its files at the end.
    QTemporaryDir dir;
    rtl::FormatSettings saved_;
};

TEST_F(Pdf, TextsReadBackInOrderOnTheirPages) {
    SampleReport sample;
    const PreparedReport prepared = sample.report.prepare();
    ASSERT_EQ(prepared.pageCount(), 2);
    const QString file = dir.filePath(QStringLiteral("reporte.pdf"));
    PdfOptions options;
    options.subject = QStringLiteral("Reporte Acumulado Mes Concepto");
    exportPdf(prepared, file, options);

    const QString page1 = pdfPageText(file, 1);
    const QStringList expected1 = {QStringLiteral("Compañía de Ejemplo S.A."),
                                   QStringLiteral("Página: 1"),
                                   QStringLiteral("Nómina - Reporte Acumulado"),
                                   QStringLiteral("Centro de Costos:"),
                                   QStringLiteral("100 - Administración"),
                                   QStringLiteral("ENE"),
                                   QStringLiteral("21"),
                                   QStringLiteral("1 Sueldo básico"),
                                   QStringLiteral("1,500,000.50"),
                                   QStringLiteral("2 Bonificación"),
                                   QStringLiteral("250,000.00"),
                                   QStringLiteral("NETO A PAGAR"),
                                   QStringLiteral("1,750,000.50"),
                                   QStringLiteral("Brisvane")};
    // The search for each text starts where the last match ended, which checks the order too: "1
    // Sueldo básico" found at p moves the start to p + 15. A missing text leaves the start where
    // it was, so one gap is not reported again for the texts after it.
    qsizetype at = 0;
    for (const QString& t : expected1) {
        const qsizetype found = page1.indexOf(t, at);
        EXPECT_GE(found, 0) << "missing or out of order on page 1: " << t.toStdString() << "\n"
                            << page1.toStdString();
        if (found >= 0)
            at = found + t.size();
    }
    // The second cost centre belongs to page 2 alone.
    EXPECT_FALSE(page1.contains(QStringLiteral("Producción")));
    const QString page2 = pdfPageText(file, 2);
    EXPECT_TRUE(page2.contains(QStringLiteral("Página: 2")));
    EXPECT_TRUE(page2.contains(QStringLiteral("200 - Producción")));
    EXPECT_TRUE(page2.contains(QLatin1String("980,000.00")));

    const QString info = run(QStringLiteral("pdfinfo"), {file});
    EXPECT_TRUE(info.contains(QLatin1String("Reporte Acumulado Mes Concepto")))
        << info.toStdString();
    // pdfinfo pads its values into a column; simplified() shrinks each run of blanks to one, so
    // the text can be matched.
    EXPECT_TRUE(info.simplified().contains(QLatin1String("Pages: 2"))) << info.toStdString();
    // Letter paper in landscape: 792 points / 72 * 25.4 = 279.4 mm wide.
    EXPECT_TRUE(info.contains(QLatin1String("279.4")) || info.contains(QLatin1String("792 x 612")))
        << info.toStdString();
    // Every font is embedded.
    const QStringList fonts = run(QStringLiteral("pdffonts"), {file}).split(QLatin1Char('\n'));
    // Counted because an empty listing would pass the loop below without a single check.
    int embedded = 0;
    // The first two lines are the column titles and a rule of dashes.
    for (const QString& line : fonts.mid(2)) {
        if (line.trimmed().isEmpty())
            continue;
        EXPECT_TRUE(line.contains(QLatin1String(" yes "))) << line.toStdString();
        ++embedded;
    }
    EXPECT_GE(embedded, 3); // regular, bold and italic
}

TEST_F(Pdf, OutlineAndPasswordsWhenAskedFor) {
    SampleReport sample;
    const PreparedReport prepared = sample.report.prepare();
    auto bytesOf = [](const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };

    // One bookmark per group, pointing at its page.
    const QString withOutline = dir.filePath(QStringLiteral("indice.pdf"));
    PdfOptions options;
    options.outline = true;
    // The checks below search the raw bytes, where nothing inside a compressed stream could be
    // found.
    options.compress = false;
    exportPdf(prepared, withOutline, options);
    const QByteArray raw = bytesOf(withOutline);
    EXPECT_TRUE(raw.contains("/Outlines"));
    // Two groups give two destinations. The blank after the key keeps a longer name such as /Dests
    // from being counted.
    EXPECT_EQ(raw.count("/Dest "), 2);
    // The same file is written again, so this also shows that the export replaces the earlier
    // content.
    options.outline = false;
    exportPdf(prepared, withOutline, options);
    EXPECT_FALSE(bytesOf(withOutline).contains("/Outlines"));

    // With a password the permissions are enforced.
    const QString file = dir.filePath(QStringLiteral("protegido.pdf"));
    options.userPassword = QStringLiteral("clave");
    exportPdf(prepared, file, options);
    const QString info =
        run(QStringLiteral("pdfinfo"), {QStringLiteral("-upw"), QStringLiteral("clave"), file});
    EXPECT_TRUE(info.simplified().contains(QLatin1String("Encrypted: yes"))) << info.toStdString();
    // No permission is set in this test, so these two checks pin down the defaults of PdfOptions:
    // printing allowed, copying denied.
    EXPECT_TRUE(info.contains(QLatin1String("print:yes"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QLatin1String("copy:no"))) << info.toStdString();
    // pdfPageText passes no password, so pdftotext cannot open the file and prints no text.
    EXPECT_TRUE(pdfPageText(file, 1).isEmpty()); // not readable without the password
    // Its text maps stay as libharu wrote them: no update after its end.
    EXPECT_EQ(bytesOf(file).count("startxref"), 1);

    // Without a password the permissions mean nothing and the file is plain.
    const QString plain = dir.filePath(QStringLiteral("plano.pdf"));
    // Takes new options, because `options` still carries the password.
    exportPdf(prepared, plain, PdfOptions());
    EXPECT_TRUE(run(QStringLiteral("pdfinfo"), {plain})
                    .simplified()
                    .contains(QLatin1String("Encrypted: no")));
}

TEST_F(Pdf, FontsCarryAValidTextMapSoExtractedTextIsRight) {
    // libharu wrote its encoder's CID map as each font's /ToUnicode: poppler
    // warned "Invalid 'begincidrange' operator in ToUnicode CMap" on every
    // page, and viewers that trust the map copied no or the wrong text.
    SampleReport sample;
    const QString spanish =
        QStringLiteral("AÑO ÑANDÚ: señal, acción, pingüino, ÁÉÍÓÚ ¿Cuánto? ¡Sí!");
    // The cells are added to the page header before prepare(), so they print on both pages.
    reportkit::Band* header = sample.report.findBand(QStringLiteral("PageHeader1"));
    ASSERT_TRUE(header);
    // Regular and bold are separate fonts, each with its own text map, so each needs a cell.
    // int(bold) makes the names Spanish0 and Spanish1.
    for (bool bold : {false, true}) {
        TextObject& t = header->addText(QStringLiteral("Spanish%1").arg(int(bold)), 35,
                                        bold ? 18 : 14, 190, 4, spanish);
        t.font.size = 8;
        t.font.bold = bold;
    }
    const QString file = dir.filePath(QStringLiteral("texto.pdf"));
    exportPdf(sample.report.prepare(), file);

    const Output text = runFully(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    EXPECT_EQ(text.status, 0);
    // A warning need not change the exit status, so standard error must be empty as well.
    EXPECT_EQ(text.err, QString()) << "pdftotext complained";
    // The whole string has to match, so one wrong character in either font lowers the count.
    EXPECT_EQ(text.out.count(spanish), 4) << text.out.toStdString(); // two cells, two pages
    EXPECT_TRUE(text.out.contains(QStringLiteral("Compañía de Ejemplo S.A.")));
    EXPECT_TRUE(text.out.contains(QStringLiteral("200 - Producción")));

    const Output info = runFully(QStringLiteral("pdfinfo"), {file});
    EXPECT_EQ(info.status, 0);
    EXPECT_EQ(info.err, QString());
    const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
    // Without qpdf installed the path is empty and this check is left out. Its --check exits with
    // 0 only when it finds neither errors nor warnings.
    if (!qpdf.isEmpty()) {
        const Output check = runFully(qpdf, {QStringLiteral("--check"), file});
        EXPECT_EQ(check.status, 0) << check.out.toStdString() << check.err.toStdString();
    }
}

TEST_F(Pdf, AFailedOrCancelledExportLeavesNoPartialFile) {
    SampleReport sample;
    const PreparedReport prepared = sample.report.prepare();

    // A folder that does not exist: the message names the path.
    const QString missing = dir.filePath(QStringLiteral("no/existe/reporte.pdf"));
    try {
        // If this does not throw, FAIL() returns from the test and the steps below are not run.
        exportPdf(prepared, missing);
        FAIL() << "no error";
    } catch (const rtl::Exception& e) {
        EXPECT_TRUE(e.message().contains(missing)) << e.what();
    }

    // A cancelled export keeps the earlier file as it was and leaves nothing else.
    const testsupport::ScopedUmask usual(022);
    const QString target = dir.filePath(QStringLiteral("anterior.pdf"));
    {
        // The inner block closes the file, so its content is on disk before the export starts.
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    // The progress callback answers false at its first call, which cancels the export.
    EXPECT_THROW(exportPdf(prepared, target, {}, [](int, int) { return false; }), ECancelled);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("earlier"));
    // QDir::Hidden also lists names that start with a dot, so a temporary file left under such a
    // name would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("anterior.pdf")}));

    // A completed export replaces it, readable by others as new files are:
    // the earlier file was made under the usual umask, and the export keeps
    // its permissions.
    exportPdf(prepared, target);
    // Well above the 7 bytes of "earlier", so the file must hold the new export.
    EXPECT_TRUE(QFileInfo(target).size() > 1000);
    EXPECT_TRUE(QFileInfo(target).permissions() & QFileDevice::ReadOwner);
    EXPECT_TRUE(QFileInfo(target).permissions() & QFileDevice::ReadOther);
    EXPECT_EQ(testsupport::permissionBits(target), 0644);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

} // namespace
