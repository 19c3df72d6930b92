// The report command of the standard grouping on a generated SQLite database
// of 2,000 employees, 30 concepts and twelve months with two payroll dates a
// month (qti-gendb --employees 2000 --concepts 30 --months 12 --dates 2), for
// company 1 over the year, after the query of the same period. In one run:
//  - the bare aggregate statement run by the sqlite3 program on the same file,
//    with the same parameter values (the reference);
//  - the stages: the aggregate statement through the application server, the
//    pivot into the month fields with the pension-fund lookups, preparing the
//    template, the PDF export;
//  - the whole report command (grouping, preparing, preview);
// then the ratio of the whole command to the reference (target: at most 3)
// and the peak resident memory.
// Run: grouping_bench. The database is written on the first run (QTI_BENCH_DB
// names another file). Each figure is the best of QTI_BENCH_RUNS runs (2).

#include "Generator.h"
#include "appserver/SDCOMConnection.h"
#include "baseform/TQADBQbe.h"
#include "baseform/TfrmFormaReporte.h"
#include "baseform/Upararep.h"
#include "report/DNmVosel.h"
#include "report/UNmVosel.h"
#include "reportkit/Export.h"
#include "rtl/DateTime.h"
#include "rtl/Format.h"
#include "vcl/Application.h"

#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>

namespace {

using namespace Qt::StringLiterals;

QString databasePath() {
    const char* env = std::getenv("QTI_BENCH_DB");
    return QString::fromLocal8Bit(env ? env : QTI_BENCH_DB);
}

int runs() {
    const char* env = std::getenv("QTI_BENCH_RUNS");
    return env ? std::max(1, std::atoi(env)) : 2;
}

void writeDatabaseOnce(const QString& path) {
    if (QFileInfo::exists(path))
        return;
    QDir().mkpath(QFileInfo(path).path());
    gendb::Options o;
    o.employees = 2000;
    o.concepts = 30;
    o.months = 12;
    o.datesPerMonth = 2;
    std::fprintf(stderr, "writing %s (2,000 employees, 30 concepts, 12 months, 2 dates)...\n",
                 qPrintable(path));
    gendb::writeSqlite(path, o);
}

// Seconds of the best of `n` runs of `step`.
double best(int n, const std::function<void()>& step) {
    double fastest = std::numeric_limits<double>::max();
    for (int i = 0; i < n; ++i) {
        QElapsedTimer clock;
        clock.start();
        step();
        fastest = std::min(fastest, double(clock.nsecsElapsed()) / 1e9);
    }
    return fastest;
}

// The statement as the module sent it, its parameters given to the sqlite3
// program as the application server binds them (dates as text).
QString sqlite3Script(const data::SClientDataSet& q) {
    QString script = u".output /dev/null\n"_s;
    for (int i = 0; i < q.Params().Count(); ++i) {
        const data::TParam& p = q.Params()[i];
        const QString value =
            p.DataType() == data::FieldType::DateTime
                ? u"'"_s + rtl::FormatDateTime(u"yyyy-mm-dd hh:nn:ss"_s, p.AsDateTime()) + u'\''
                : p.AsString();
        script += u".parameter set :"_s + p.Name() + u' ' + value + u'\n';
    }
    return script + q.CommandText() + u";\n"_s;
}

double runSqlite3(const QString& database, const QString& script) {
    QProcess sqlite3;
    QElapsedTimer clock;
    clock.start();
    sqlite3.start(u"sqlite3"_s, {u"-readonly"_s, database});
    sqlite3.write(script.toUtf8());
    sqlite3.closeWriteChannel();
    if (!sqlite3.waitForFinished(-1) || sqlite3.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3 failed: %s\n", sqlite3.readAllStandardError().constData());
        std::exit(1);
    }
    return double(clock.nsecsElapsed()) / 1e9;
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString database = databasePath();
    writeDatabaseOnce(database);
    const int n = runs();

    appserver::SDCOMConnection server;
    server.SetServerName(u"QNmVosel.QNmVoselDmr"_s);
    server.SetConnectionContext({u"sqlite"_s, database, {}, {}, {}});
    Upararep::SustituirServidorRemoto(&server);
    Upararep::gStParEmp = u"1"_s;
    vcl::Application().CreateForm(DNmVosel::DtmNmVosel);
    vcl::Application().CreateForm(UNmVosel::FrmNmVosel);
    DNmVosel::TDtmNmVosel& dm = *DNmVosel::DtmNmVosel;
    UNmVosel::TFrmNmVosel& form = *UNmVosel::FrmNmVosel;

    form.EdtFecInic->setText(rtl::DateToStr(rtl::EncodeDate(2024, 1, 1)));
    form.EdtFecFina->setText(rtl::DateToStr(rtl::EncodeDate(2024, 12, 31)));
    QElapsedTimer clock;
    clock.start();
    form.DBQbe1->Ejecutar({});
    std::printf("query: %d rows in %.2f s (the user's, before the report command)\n",
                dm.QryPreno.RecordCount(), double(clock.nsecsElapsed()) / 1e9);

    // The whole command first: it leaves the statement and its parameters in
    // QryAgrRepor for the stages and the reference.
    const double command = best(n, [&] { form.BitBtnReporte(&form); });
    const int lines = dm.CdsRptEstandar.RecordCount();
    const int aggregateRows = dm.QryAgrRepor.RecordCount();
    const double reference = best(n, [&] { runSqlite3(database, sqlite3Script(dm.QryAgrRepor)); });

    const double aggregate = best(n, [&] {
        dm.QryAgrRepor.Close();
        dm.QryAgrRepor.Open();
    });
    const double grouping = best(n, [&] {
        dm.CdsRptEstandar.EmptyDataSet();
        dm.AgruparDatos(0, DNmVosel::gStTablaAcum, dm.QryPreno, dm.CdsRptEstandar);
    });
    reportkit::PreparedReport prepared;
    const double preparing = best(n, [&] { prepared = dm.frxRptEstandar.PrepareReport(); });
    QTemporaryDir dir;
    const double pdf = best(n, [&] {
        reportkit::exportPdf(prepared, dir.filePath(u"reporte.pdf"_s), dm.frxPDFExport);
    });

    std::printf("\nstandard grouping, company 1, 2024: %d aggregate rows, %d lines, %d pages\n",
                aggregateRows, lines, prepared.pageCount());
    std::printf("  %-52s %8.2f s\n", "bare aggregate statement (sqlite3 program)", reference);
    std::printf("  %-52s %8.2f s\n", "aggregate statement (application server)", aggregate);
    std::printf("  %-52s %8.2f s\n", "pivot with pension-fund lookups", grouping - aggregate);
    std::printf("  %-52s %8.2f s\n", "preparing the template", preparing);
    std::printf("  %-52s %8.2f s\n", "PDF export", pdf);
    std::printf("  %-52s %8.2f s\n", "whole report command (grouping, preparing, preview)",
                command);
    const double ratio = command / reference;
    std::printf("  whole command / bare statement: %.2f (target at most 3: %s)\n", ratio,
                ratio <= 3 ? "met" : "NOT met");
    std::printf("  peak resident memory: %.0f MiB\n", double(peakKilobytes()) / 1024);

    vcl::FreeAndNil(UNmVosel::FrmNmVosel);
    vcl::FreeAndNil(DNmVosel::DtmNmVosel);
    Upararep::SustituirServidorRemoto(nullptr);
    return 0;
}
