// The report command of the standard grouping for company 1 over 2024, after
// the user's query of the same period, on a database of 2,000 employees, 30
// concepts and twelve months with two payroll dates a month (qti-gendb
// --employees 2000 --concepts 30 --months 12 --dates 2). In one run:
//  - the bare aggregate statement run by the database's own program (sqlite3
//    on the file, psql on the server) with the same parameter values: the
//    reference;
//  - the stages: the aggregate statement through the application server, the
//    pivot into the month fields with the pension-fund lookups (a grouping
//    less its own aggregate statement), preparing the template, the PDF export;
//  - the whole report command (grouping, preparing, preview);
// then the targets (pivot at most 1.5 s, whole command at most 1.5 times the
// reference, peak resident memory at most 400 MiB), each "met" or "NOT met",
// and where the memory is held.
//
// Run: grouping_bench                        SQLite: the database is written
//                                            on the first run (QTI_BENCH_DB
//                                            names another file)
//      grouping_bench --postgresql CONNINFO  PostgreSQL: a database loaded by
//                                            qti-gendb with the sizes above;
//                                            the password from PGPASSWORD
// Each time is the best of QTI_BENCH_RUNS runs (2).

#include "BareStatement.h"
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

#include <libpq-fe.h>
#include <malloc.h>
#include <sys/resource.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>

namespace {

using namespace Qt::StringLiterals;

constexpr double kPivotTarget = 1.5;   // seconds
constexpr double kCommandTarget = 1.5; // times the bare statement
constexpr double kMemoryTarget = 400;  // MiB

[[noreturn]] void fail(const QString& message) {
    std::fprintf(stderr, "grouping_bench: %s\n", qPrintable(message));
    std::exit(2);
}

QString sqlitePath() {
    const char* env = std::getenv("QTI_BENCH_DB");
    return QString::fromLocal8Bit(env ? env : QTI_BENCH_DB);
}

int runs() {
    const char* env = std::getenv("QTI_BENCH_RUNS");
    return env ? std::max(1, std::atoi(env)) : 2;
}

void writeSqliteOnce(const QString& path) {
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

// The application server's connection to the database of a libpq connection
// string: its host, port, database and user; the password from PGPASSWORD,
// as psql takes it, never from the string.
appserver::ConnectionContext postgresContext(const QString& conninfo) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), &error);
    if (!options) {
        const QString message = QString::fromUtf8(error ? error : "").trimmed();
        PQfreemem(error);
        fail(u"not a libpq connection string: "_s + message);
    }
    appserver::ConnectionContext context{u"postgresql"_s, {}, {}, {}, {}};
    QString host;
    QString port;
    QString refused;
    for (const PQconninfoOption* o = options; o->keyword; ++o) {
        if (!o->val || !*o->val)
            continue;
        const QByteArray keyword(o->keyword);
        const QString value = QString::fromUtf8(o->val);
        if (keyword == "host")
            host = value;
        else if (keyword == "port")
            port = value;
        else if (keyword == "dbname")
            context.alias = value;
        else if (keyword == "user")
            context.user = value;
        else
            refused = QString::fromUtf8(keyword);
    }
    PQconninfoFree(options);
    if (!refused.isEmpty())
        fail(u"the connection string may name host, port, dbname and user only, not "_s + refused +
             u" (the password comes from PGPASSWORD)"_s);
    if (context.alias.isEmpty())
        fail(u"the connection string names no dbname"_s);
    const QString bracketed = host.contains(u':') ? u'[' + host + u']' : host;
    context.server = port.isEmpty() ? host : bracketed + u':' + port;
    context.password = qEnvironmentVariable("PGPASSWORD");
    return context;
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

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

// Bytes the heap has handed out and not taken back.
double heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
}

double mib(double bytes) {
    return bytes / (1024.0 * 1024.0);
}

const char* verdict(bool met) {
    return met ? "met" : "NOT met";
}

void stage(const char* name, double seconds) {
    std::printf("  %-52s %8.2f s\n", name, seconds);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({u"postgresql"_s,
                      u"Runs on the PostgreSQL database of this libpq connection string."_s,
                      u"conninfo"_s});
    parser.process(app);
    const bool postgres = parser.isSet(u"postgresql"_s);
    const QString conninfo = parser.value(u"postgresql"_s);
    const QString database = postgres ? QString() : sqlitePath();
    appserver::ConnectionContext context;
    if (postgres) {
        context = postgresContext(conninfo);
    } else {
        writeSqliteOnce(database);
        context = {u"sqlite"_s, database, {}, {}, {}};
    }
    const int n = runs();

    appserver::SDCOMConnection server;
    server.SetServerName(u"QNmVosel.QNmVoselDmr"_s);
    server.SetConnectionContext(context);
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
    std::printf("%s: query of %d rows in %.2f s (the user's, before the report command)\n",
                postgres ? "PostgreSQL" : "SQLite", dm.QryPreno.RecordCount(),
                double(clock.nsecsElapsed()) / 1e9);
    if (dm.QryPreno.RecordCount() == 0)
        std::printf("  the database holds no amounts of company 1 in 2024: load it with qti-gendb "
                    "--employees 2000 --concepts 30 --months 12 --dates 2\n");

    // The whole command first: it leaves the statement and its parameters in
    // QryAgrRepor for the stages and the reference.
    const double command = best(n, [&] { form.BitBtnReporte(&form); });
    const int lines = dm.CdsRptEstandar.RecordCount();
    const int aggregateRows = dm.QryAgrRepor.RecordCount();
    const double reference = best(n, [&] {
        if (postgres)
            bench::runWithPsql(conninfo, dm.QryAgrRepor);
        else
            bench::runWithSqlite3(database, dm.QryAgrRepor);
    });

    const double aggregate = best(n, [&] {
        dm.QryAgrRepor.Close();
        dm.QryAgrRepor.Open();
    });
    // The pivot of a grouping is its time less its own aggregate statement's,
    // timed by the statement's open: the aggregate's time varies more from
    // run to run (its sort spills to temporary files) than the pivot takes.
    QElapsedTimer openClock;
    double groupingAggregate = 0;
    const data::TDataSet::Event beforeOpen = dm.QryAgrRepor.BeforeOpen;
    const data::TDataSet::Event afterOpen = dm.QryAgrRepor.AfterOpen;
    dm.QryAgrRepor.BeforeOpen = [&](data::TDataSet& ds) {
        if (beforeOpen)
            beforeOpen(ds);
        openClock.start();
    };
    dm.QryAgrRepor.AfterOpen = [&](data::TDataSet& ds) {
        groupingAggregate = double(openClock.nsecsElapsed()) / 1e9;
        if (afterOpen)
            afterOpen(ds);
    };
    double pivot = std::numeric_limits<double>::max();
    for (int i = 0; i < n; ++i) {
        const double grouping = best(1, [&] {
            dm.CdsRptEstandar.EmptyDataSet();
            dm.AgruparDatos(0, DNmVosel::gStTablaAcum, dm.QryPreno, dm.CdsRptEstandar);
        });
        pivot = std::min(pivot, grouping - groupingAggregate);
    }
    dm.QryAgrRepor.BeforeOpen = beforeOpen;
    dm.QryAgrRepor.AfterOpen = afterOpen;
    // The pages of the preview are held as well; these are a second set.
    reportkit::PreparedReport prepared;
    const double heapBeforePages = heapInUse();
    const double preparing = best(n, [&] { prepared = dm.frxRptEstandar.PrepareReport(); });
    const double pages = heapInUse() - heapBeforePages;
    QTemporaryDir dir;
    const double pdf = best(n, [&] {
        reportkit::exportPdf(prepared, dir.filePath(u"reporte.pdf"_s), dm.frxPDFExport);
    });

    std::printf("\nstandard grouping, company 1, 2024: %d aggregate rows, %d lines, %d pages\n",
                aggregateRows, lines, prepared.pageCount());
    stage(postgres ? "bare aggregate statement (psql program)"
                   : "bare aggregate statement (sqlite3 program)",
          reference);
    stage("aggregate statement (application server)", aggregate);
    stage("pivot with pension-fund lookups", pivot);
    stage("preparing the template", preparing);
    stage("PDF export", pdf);
    stage("whole report command (grouping, preparing, preview)", command);
    std::printf("  pivot: %.2f us an aggregate row, lookups included (target at most %.1f s: %s)\n",
                aggregateRows > 0 ? pivot * 1e6 / aggregateRows : 0.0, kPivotTarget,
                verdict(pivot <= kPivotTarget));
    const double ratio = command / reference;
    std::printf("  whole command / bare statement: %.2f (target at most %.1f: %s)\n", ratio,
                kCommandTarget, verdict(ratio <= kCommandTarget));
    const double peak = peakMiB();
    std::printf("  peak resident memory: %.0f MiB (target at most %.0f MiB: %s)\n", peak,
                kMemoryTarget, verdict(peak <= kMemoryTarget));
    std::printf(
        "  held at the end: user's query %.0f MiB, aggregate rows %.0f MiB, lines %.0f MiB, "
        "a set of prepared pages about %.0f MiB (two are held: the preview's and this "
        "benchmark's)\n",
        mib(double(dm.QryPreno.StorageBytes())), mib(double(dm.QryAgrRepor.StorageBytes())),
        mib(double(dm.CdsRptEstandar.StorageBytes())), mib(pages));

    vcl::FreeAndNil(UNmVosel::FrmNmVosel);
    vcl::FreeAndNil(DNmVosel::DtmNmVosel);
    Upararep::SustituirServidorRemoto(nullptr);
    return 0;
}
