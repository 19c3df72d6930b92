// qti-host run as a program.
#include "ExitStatus.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

using Outcome = testsupport::ProgramOutcome;

// Host runs in this file go through here, so they share the same third argument; the Xvfb test
// starts its own QProcess because it has to change the environment.
Outcome run(const QString& program, const QStringList& args) {
    return testsupport::run(program, args, 60000);
}

const QString host = QString::fromUtf8(QTI_HOST_PATH);

} // namespace

// Leading arguments of the batch runs. Tests append to it with operator+, which builds a new list,
// so no test changes what the next one starts from.
const QStringList demo = {u"--protocol"_s, u"sqlite"_s,
                          u"--alias"_s,    QString::fromUtf8(QTI_DEMO_DB),
                          u"--company"_s,  u"1"_s};

TEST(HostProgram, BatchModeRunsTheQueryAndPrintsTheRecordCount) {
    const Outcome r = run(host, demo + QStringList{u"--batch"_s, u"--from"_s, u"2024-03-01"_s,
                                                   u"--to"_s, u"2024-03-31"_s, u"--grouping"_s,
                                                   u"1"_s, u"--filter"_s, u"COD_CONC=1"_s});
    EXPECT_EQ(r.exitCode, int(ExitStatus::Done)) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(u"Nro. de Registros Seleccionados : "_s)) << r.out.toStdString();
    // For output such as "Nro. de Registros Seleccionados : 12", section takes " 12" and toInt
    // gives 12. Text that is not a number, or a further line after the count, makes toInt return 0
    // and fails the check too.
    EXPECT_GT(r.out.section(u':', 1).trimmed().toInt(), 0) << r.out.toStdString();
}

TEST(HostProgram, BatchModeExportsThePreviewedReportToEachFile) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"reporte.pdf"_s), xlsx = dir.filePath(u"reporte.xlsx"_s);
    const Outcome r =
        run(host, demo + QStringList{u"--batch"_s, u"--from"_s, u"2024-01-01"_s, u"--to"_s,
                                     u"2024-03-31"_s, u"--source"_s, u"acumu"_s, u"--grouping"_s,
                                     u"2"_s, u"--export"_s, pdf, u"--export"_s, xlsx});
    EXPECT_EQ(r.exitCode, int(ExitStatus::Done)) << r.err.toStdString();
    // mid(1) drops the record count line. Comparing whole lists also fixes the order, that of the
    // --export options, and rules out any extra line.
    EXPECT_EQ(r.out.split(u'\n', Qt::SkipEmptyParts).mid(1), QStringList({pdf, xlsx}))
        << "the record count, then each file written";
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Only the signatures are checked here: a PDF begins with "%PDF-", and a workbook is a ZIP
    // archive, which begins with "PK".
    EXPECT_TRUE(file.read(5) == "%PDF-");
    QFile book(xlsx);
    ASSERT_TRUE(book.open(QIODevice::ReadOnly));
    EXPECT_TRUE(book.read(2) == "PK");
}

TEST(HostProgram, BatchModeReportsWhatTheWindowRefuses) {
    struct Case {
        const char* what;
        QStringList args;
        QString message;
    };
    // The messages are matched as parts of stderr, so other text may surround them. In the second
    // case twelve months from 2023-01-01 close on 2023-12-31, and the end date lies two days
    // beyond.
    const Case cases[] = {
        {"a start after the end",
         {u"--from"_s, u"2024-03-31"_s, u"--to"_s, u"2024-03-01"_s},
         u"Inconsistencia en las fechas: La fecha inicial no puede superar a la fecha final..."_s},
        {"more than twelve months",
         {u"--from"_s, u"2023-01-01"_s, u"--to"_s, u"2024-01-02"_s},
         u"Rango de Fechas Excede el Tope del Reporte(Periodos de 12 meses)"_s},
        {"a field the query does not offer",
         {u"--from"_s, u"2024-03-01"_s, u"--to"_s, u"2024-03-31"_s, u"--filter"_s,
          u"NOM_CONC=SUELDO"_s},
         u"El campo \"NOM_CONC\" no se puede consultar"_s},
        {"a company the list does not hold",
         {u"--company"_s, u"9"_s, u"--from"_s, u"2024-03-01"_s, u"--to"_s, u"2024-03-31"_s},
         u"the company list has no company 9"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's arguments come last, so the company case passes --company twice, 1 and then
        // 9; its message expects the later value to count.
        const Outcome r = run(host, demo + QStringList{u"--batch"_s} + c.args);
        EXPECT_EQ(r.exitCode, int(ExitStatus::InputRefused)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        // A refused run must leave stdout empty, without even the record count line.
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
}

TEST(HostProgram, AModuleThatCannotBeLoadedEndsWithStatusOne) {
    // Neither alias nor company is given, yet the error has to name the library path.
    const Outcome r = run(host, {u"--library"_s, u"/nonexistent/libCNmVosel.so"_s});
    EXPECT_EQ(r.exitCode, int(ExitStatus::Failed));
    EXPECT_TRUE(r.err.contains(u"/nonexistent/libCNmVosel.so"_s)) << r.err.toStdString();
}

TEST(HostProgram, WindowIsMappedUnderXvfb) {
    const QString xvfbRun = QStandardPaths::findExecutable(u"xvfb-run"_s);
    // findExecutable returns an empty string for a program not on the PATH, so a machine without
    // these tools skips the test instead of failing it.
    if (xvfbRun.isEmpty() || QStandardPaths::findExecutable(u"xwininfo"_s).isEmpty())
        GTEST_SKIP() << "needs xvfb-run and xwininfo (scripts/setup installs them)";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QProcess process;
    env.remove(u"QT_QPA_PLATFORM"_s); // a real X window this time
    process.setProcessEnvironment(env);
    // With -a, xvfb-run picks a free display number, so a display already in use does not break
    // the run. The environment must be set before this start to take effect.
    process.start(xvfbRun, {u"-a"_s, u"-s"_s, u"-screen 0 1280x1024x24"_s, u"bash"_s,
                            QString::fromUtf8(QTI_MAPPED_SCRIPT), host, u"--library"_s,
                            QString::fromUtf8(QTI_MODULE_PATH), u"--alias"_s,
                            QString::fromUtf8(QTI_DEMO_DB)});
    // Waits at most two minutes; it also returns false when the process could not start, and the
    // assertion then ends the test before any output is read.
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(out.contains(u"Map State: IsViewable"_s)) << out.toStdString() << err.toStdString();
    EXPECT_TRUE(out.contains(
        u"\"GESTION ADMON. REC. HUMANOS - Nómina - Reporte Acumulado Mes Concepto\""_s));
    EXPECT_TRUE(out.contains(u"Width: 842"_s) && out.contains(u"Height: 520"_s));
    // The host's own status is read from this printed line; the exit code of the xvfb-run process
    // is not compared.
    EXPECT_TRUE(out.contains(u"host exit status 0"_s)) << out.toStdString() << err.toStdString();
}
