// The parameter window's grid over the standard query of about a million
// payroll rows (one company, one year) on a generated SQLite database:
//  - opening the query through the query-by-example component;
//  - the grid scrolling from its first rows to its last: only the rows it
//    shows are calculated, each shown row's employee name looked up with the
//    lookup reused while the employee stays the same; the lookups sent to
//    the server are counted.
// Run: report_bench [--benchmark_filter=...]. The database is written on the
// first run (QTI_BENCH_DB names another file; QTI_BENCH_EMPLOYEES another size).

#include "Generator.h"
#include "appserver/SDCOMConnection.h"
#include "baseform/DataSetModel.h"
#include "baseform/TQADBQbe.h"
#include "baseform/TQaFecha.h"
#include "baseform/TQueltaDBgrid.h"
#include "baseform/TfrmFormaReporte.h"
#include "baseform/Upararep.h"
#include "report/DNmVosel.h"
#include "report/UNmVosel.h"
#include "vcl/Application.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

QString databasePath() {
    const char* env = std::getenv("QTI_BENCH_DB");
    return QString::fromLocal8Bit(env ? env : QTI_BENCH_DB);
}

// About a million rows of the standard query for company 1 over a year.
void writeDatabaseOnce(const QString& path) {
    if (QFileInfo::exists(path))
        return;
    QDir().mkpath(QFileInfo(path).path());
    gendb::Options o;
    const char* employees = std::getenv("QTI_BENCH_EMPLOYEES");
    o.employees = employees ? std::atoi(employees) : 3300;
    o.concepts = 22;
    o.sources = {QStringLiteral("preno")};
    std::fprintf(stderr, "writing %s (%d employees per company)...\n", qPrintable(path),
                 o.employees);
    gendb::writeSqlite(path, o);
}

// The application server, counting the employee lookups it answers.
class CountingServer : public data::IRemoteServer {
public:
    explicit CountingServer(const QString& path) {
        connection_.SetServerName(QStringLiteral("QNmVosel.QNmVoselDmr"));
        connection_.SetConnectionContext({QStringLiteral("sqlite"), path, {}, {}, {}});
    }
    void fetch(const QString& provider, const QString& commandText, const data::TParams& params,
               data::RowSink& sink) override {
        if (provider == u"DtsPEmple")
            ++lookups;
        connection_.fetch(provider, commandText, params, sink);
    }
    long long lookups = 0;

private:
    appserver::SDCOMConnection connection_;
};

struct Window {
    explicit Window(const QString& path)
        : server(path) {
        Upararep::SustituirServidorRemoto(&server);
        Upararep::gStParEmp = QStringLiteral("1");
        vcl::Application().CreateForm(DNmVosel::DtmNmVosel);
        vcl::Application().CreateForm(UNmVosel::FrmNmVosel);
        form = UNmVosel::FrmNmVosel;
        form->QaFecha1->Elegir(QDate(2024, 1, 1));
        form->QaFecha2->Elegir(QDate(2024, 12, 31));
        form->resize(1100, 700);
        form->show();
        QApplication::processEvents();
    }
    ~Window() {
        vcl::FreeAndNil(UNmVosel::FrmNmVosel);
        vcl::FreeAndNil(DNmVosel::DtmNmVosel);
        Upararep::SustituirServidorRemoto(nullptr);
    }
    CountingServer server;
    UNmVosel::TFrmNmVosel* form = nullptr;
};

// Made on first use, gone before the QApplication (see main).
std::unique_ptr<Window> gWindow;

Window& window() {
    if (!gWindow)
        gWindow = std::make_unique<Window>(databasePath());
    return *gWindow;
}

void OpenStandardQuery(benchmark::State& state) {
    Window& w = window();
    for (auto _ : state)
        w.form->DBQbe1->Ejecutar({});
    state.counters["rows"] = DNmVosel::DtmNmVosel->QryPreno.RecordCount();
}
BENCHMARK(OpenStandardQuery)->Unit(benchmark::kMillisecond)->Iterations(1);

void GridScrollsToTheEnd(benchmark::State& state) {
    Window& w = window();
    if (!DNmVosel::DtmNmVosel->QryPreno.Active())
        w.form->DBQbe1->Ejecutar({});
    Upararep::TQueltaDBgrid* grid = w.form->DBGFrm;
    long long lookups = 0;
    long long again = 0;
    int shown = 0;
    for (auto _ : state) {
        grid->scrollToTop();
        QApplication::processEvents();
        const long long before = w.server.lookups;
        // The last rows, with the employee's name (the last column) in view.
        const Upararep::DataSetModel& model = grid->Model();
        grid->scrollTo(model.index(model.rowCount() - 1, model.columnCount() - 1));
        QApplication::processEvents();
        shown = grid->rowAt(grid->viewport()->height() - 1) - grid->rowAt(0) + 1;
        lookups = w.server.lookups - before;
        // Rows already shown keep their names: back and forth sends nothing.
        grid->scrollToTop();
        QApplication::processEvents();
        const long long atTop = w.server.lookups;
        grid->scrollTo(model.index(model.rowCount() - 1, model.columnCount() - 1));
        QApplication::processEvents();
        again = w.server.lookups - atTop;
    }
    const int rows = grid->Model().rowCount();
    state.counters["rows"] = rows;
    state.counters["shown"] = shown;
    state.counters["lookups"] = double(lookups);
    state.counters["again"] = double(again);
    std::printf("grid over %d rows scrolled to its end: %d rows shown, %lld employee lookups "
                "sent; shown again after the first rows: %lld more\n",
                rows, shown, lookups, again);
}
BENCHMARK(GridScrollsToTheEnd)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    writeDatabaseOnce(databasePath());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gWindow.reset();
    return 0;
}
