// Preparing the print templates on generated grouped data, and writing the
// prepared standard report as PDF:
//  - the standard template over 2,000 employees with 30 concepts each
//    (60,000 lines, 2,001 pages), every month filled;
//  - the cost-centre template over 50 cost centres with 30 concepts each;
//  - the PDF of the standard report.
// Prints the pages and the peak resident memory of the process.
// Run: templates_bench [--benchmark_filter=...]; employees with QTI_BENCH_EMPLOYEES.

#include "data/ClientDataSet.h"
#include "report/templates/Marco.h"
#include "report/templates/PlantillaAgrupada.h"
#include "report/templates/PlantillaEstandar.h"
#include "report/templates/VariablesPlantilla.h"
#include "reportkit/Export.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

using namespace Plantillas;
using data::FieldType;

namespace {

// Rows per employee and per cost centre in both generators. With the bounds in tipo, 30 gives each
// group 12 concepts of type I, 12 of type E and 6 of type A; a value below 25 would leave type A
// without rows.
constexpr int kConcepts = 30;

// The variable is read on each call, so both standard benchmarks size their data the same way.
// Text that does not start with a number makes atoi return 0, and standardRows then adds no rows.
int employees() {
    const char* env = std::getenv("QTI_BENCH_EMPLOYEES");
    return env ? std::atoi(env) : 2000;
}

// Concepts 1 to 12 give "I", 13 to 24 "E" and the rest "A": 13 fails the first test and passes the
// second. As concepts are appended in ascending order, rows of one type stay together within each
// group.
const char* tipo(int concepto) {
    return concepto <= 12 ? "I" : concepto <= 24 ? "E" : "A";
}

// Writes into the current record, so it must be called between Append and Post. With seed 2, month
// 1 gets 1000 + 14 + 13.25 = 1027.25 and month 12 gets 1173. The amounts depend only on seed and
// month, which makes the data identical from run to run.
void months(data::TDataSet& ds, int seed) {
    for (int k = 1; k <= 12; ++k)
        ds.FieldByName(CampoMes(k)).SetAsFloat(1000.0 + seed * 7 + k * 13.25);
}

// Builds the detail rows in memory; the caller owns the set and must keep it alive while a link
// made from its raw pointer is in use.
std::unique_ptr<data::TClientDataSet> standardRows(int n) {
    auto ds = std::make_unique<data::TClientDataSet>(QStringLiteral("CdsRptEstandar"));
    data::TFieldDefs& f = ds->FieldDefs();
    f.Add(QStringLiteral("COD_EMPL"), FieldType::Float);
    f.Add(QStringLiteral("NRO_CONT"), FieldType::String, 12);
    f.Add(QStringLiteral("COD_CONC"), FieldType::SmallInt);
    f.Add(QStringLiteral("NOM_CONC"), FieldType::String, 40);
    f.Add(QStringLiteral("FEC_ACUM"), FieldType::DateTime);
    f.Add(QStringLiteral("TIP_CONC"), FieldType::String, 1);
    // Not every column defined here gets a value: the loop below leaves FEC_ACUM, COD_CARG,
    // COD_CCOS and FEC_DEJA unassigned in each row.
    for (const char* text : {"NOM_EMPL", "APE_EMPL", "COD_CARG", "NOM_CARG"})
        f.Add(QString::fromLatin1(text), FieldType::String, 45);
    f.Add(QStringLiteral("COD_CCOS"), FieldType::SmallInt);
    f.Add(QStringLiteral("NOM_CCOS"), FieldType::String, 90);
    f.Add(QStringLiteral("IND_ACTI"), FieldType::String, 1);
    for (const char* date : {"FEC_INGR", "FEC_CONT", "FEC_DEJA"})
        f.Add(QString::fromLatin1(date), FieldType::DateTime);
    f.Add(QStringLiteral("SUE_BASI"), FieldType::Float);
    f.Add(QStringLiteral("NOM_ENTI"), FieldType::String, 40);
    for (int k = 1; k <= 12; ++k)
        f.Add(CampoMes(k), FieldType::Float);
    // The columns come from the definitions above, so all of them must be added before this call,
    // and the first Append must come after it.
    ds->CreateDataSet();
    // Employee outside, concept inside: an employee's 30 rows are adjacent, already in group
    // order. The default 2,000 employees give codes 1000001 to 1002000.
    for (int e = 1; e <= n; ++e)
        for (int c = 1; c <= kConcepts; ++c) {
            ds->Append();
            ds->FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(1000000 + e);
            ds->FieldByName(QStringLiteral("NRO_CONT")).SetAsString(QStringLiteral("1"));
            ds->FieldByName(QStringLiteral("COD_CONC")).SetAsInteger(c);
            ds->FieldByName(QStringLiteral("NOM_CONC"))
                .SetAsString(QStringLiteral("Concepto de nómina %1").arg(c));
            ds->FieldByName(QStringLiteral("TIP_CONC")).SetAsString(QString::fromLatin1(tipo(c)));
            ds->FieldByName(QStringLiteral("NOM_EMPL"))
                .SetAsString(QStringLiteral("Nombre %1").arg(e));
            ds->FieldByName(QStringLiteral("APE_EMPL")).SetAsString(QStringLiteral("Apellido"));
            ds->FieldByName(QStringLiteral("NOM_CARG")).SetAsString(QStringLiteral("Analista"));
            ds->FieldByName(QStringLiteral("NOM_CCOS"))
                .SetAsString(QStringLiteral("Administración"));
            ds->FieldByName(QStringLiteral("IND_ACTI")).SetAsString(QStringLiteral("A"));
            ds->FieldByName(QStringLiteral("FEC_INGR")).SetAsDateTime(rtl::EncodeDate(2019, 2, 1));
            ds->FieldByName(QStringLiteral("FEC_CONT")).SetAsDateTime(rtl::EncodeDate(2019, 2, 1));
            ds->FieldByName(QStringLiteral("SUE_BASI")).SetAsFloat(2500000);
            ds->FieldByName(QStringLiteral("NOM_ENTI")).SetAsString(QStringLiteral("Fondo"));
            // The sum varies the amounts between neighbouring rows, though not uniquely: employee
            // 1 with concept 2 and employee 2 with concept 1 both use seed 3.
            months(*ds, e + c);
            ds->Post();
        }
    return ds;
}

// Same pattern as standardRows with the cost centre as the group key: 50 keys give 1,500 rows. The
// key goes into a SmallInt column, so it has to stay within 32,767.
std::unique_ptr<data::TClientDataSet> groupedRows(int keys) {
    auto ds = std::make_unique<data::TClientDataSet>(QStringLiteral("CdsAgrCcos"));
    ds->FieldDefs().Add(QStringLiteral("COD_CCOS"), FieldType::SmallInt);
    ds->FieldDefs().Add(QStringLiteral("NOM_CCOS"), FieldType::FixedChar, 90);
    ds->FieldDefs().Add(QStringLiteral("COD_CONC"), FieldType::SmallInt);
    ds->FieldDefs().Add(QStringLiteral("NOM_CONC"), FieldType::FixedChar, 40);
    ds->FieldDefs().Add(QStringLiteral("TIP_CONC"), FieldType::FixedChar, 1);
    ds->FieldDefs().Add(QStringLiteral("FEC_ACUM"), FieldType::DateTime);
    for (int k = 1; k <= 12; ++k)
        ds->FieldDefs().Add(CampoMes(k), FieldType::Float);
    ds->CreateDataSet();
    for (int key = 1; key <= keys; ++key)
        for (int c = 1; c <= kConcepts; ++c) {
            ds->Append();
            ds->FieldByName(QStringLiteral("COD_CCOS")).SetAsInteger(key);
            ds->FieldByName(QStringLiteral("NOM_CCOS"))
                .SetAsString(QStringLiteral("Centro %1").arg(key));
            ds->FieldByName(QStringLiteral("COD_CONC")).SetAsInteger(c);
            ds->FieldByName(QStringLiteral("NOM_CONC"))
                .SetAsString(QStringLiteral("Concepto de nómina %1").arg(c));
            ds->FieldByName(QStringLiteral("TIP_CONC")).SetAsString(QString::fromLatin1(tipo(c)));
            months(*ds, key + c);
            ds->Post();
        }
    return ds;
}

// A single record holding just the company name and tax number; the other text columns and the
// blob stay unassigned.
std::unique_ptr<data::TClientDataSet> companyRows() {
    auto ds = std::make_unique<data::TClientDataSet>(QStringLiteral("CdsGnEmpre"));
    for (const char* name : {"COD_EMPR", "INI_EMPR", "NOM_EMPR", "NIT_EMPR", "PAI_EMPR"})
        ds->FieldDefs().Add(QString::fromLatin1(name), FieldType::String, 60);
    ds->FieldDefs().Add(QStringLiteral("BMP_REPO"), FieldType::Blob);
    ds->CreateDataSet();
    ds->Append();
    ds->FieldByName(QStringLiteral("NOM_EMPR"))
        .SetAsString(QStringLiteral("Compañía de Ejemplo S.A."));
    ds->FieldByName(QStringLiteral("NIT_EMPR")).SetAsString(QStringLiteral("900123456"));
    ds->Post();
    return ds;
}

// The argument must be the index also given to Agrupamientos::Agrupamiento, so that the values and
// the template describe the same grouping. The dates span one whole year, in step with the twelve
// month columns.
TValoresPlantilla valores(int agrupamiento) {
    TValoresPlantilla v;
    v.gDtFecInic = rtl::EncodeDate(2021, 1, 1);
    v.gDtFecFina = rtl::EncodeDate(2021, 12, 31);
    v.RdgAgrupamiento = agrupamiento;
    v.CmbOrigen = QStringLiteral("Acumulados");
    v.CodUsua = QStringLiteral("BENCH");
    v.NomProg = QStringLiteral("QNmVOsEL");
    v.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    return v;
}

// Linux gives ru_maxrss in kilobytes, so 512,000 becomes 500 MB. It is the high-water mark of the
// whole process and never falls: it includes generating the rows and any benchmark run earlier.
// Filter to one benchmark to measure it alone.
void reportPeakMemory(benchmark::State& state, const reportkit::PreparedReport& r) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["pages"] = r.pageCount();
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
}

// Rows, links and template are built before the loop, so only PrepareReport and the assignment of
// its result are timed. The declaration order matters: locals are destroyed in reverse, so the
// template goes before the links, and the links before the data sets they were made from.
void BM_PrepareStandard(benchmark::State& state) {
    auto rows = standardRows(employees());
    auto company = companyRows();
    const Agrupamientos::TAgrupamiento& estandar = *Agrupamientos::Agrupamiento(0);
    auto link = CrearEnlace(estandar, rows.get());
    auto empresa = CrearEnlaceEmpresa(company.get());
    TPlantillaEstandar plantilla(estandar, *link, *empresa);
    const TValoresPlantilla v = valores(0);
    // Captures v by reference, so the template may call this only while v is in scope.
    plantilla.OnGetValue = [&](const QString& n, rtl::Variant& value) {
        frxRptAgrCcosGetValue(n, value, v);
    };
    // Declared outside the loop because the page count is read from it afterwards.
    reportkit::PreparedReport r;
    for (auto _ : state)
        r = plantilla.PrepareReport();
    state.counters["lines"] = rows->RecordCount();
    reportPeakMemory(state, r);
}

// The library chooses the number of passes, so one template is prepared repeatedly over the same
// rows. Each assignment also releases the previous pass's report inside the timed region.
void BM_PrepareGrouped(benchmark::State& state) {
    auto rows = groupedRows(50);
    auto company = companyRows();
    const Agrupamientos::TAgrupamiento& centroCostos = *Agrupamientos::Agrupamiento(1);
    auto link = CrearEnlace(centroCostos, rows.get());
    auto empresa = CrearEnlaceEmpresa(company.get());
    TPlantillaAgrupada plantilla(centroCostos, *link, *empresa);
    const TValoresPlantilla v = valores(1);
    plantilla.OnGetValue = [&](const QString& n, rtl::Variant& value) {
        frxRptAgrCcosGetValue(n, value, v);
    };
    reportkit::PreparedReport r;
    for (auto _ : state)
        r = plantilla.PrepareReport();
    reportPeakMemory(state, r);
}

void BM_ExportStandardPdf(benchmark::State& state) {
    auto rows = standardRows(employees());
    auto company = companyRows();
    const Agrupamientos::TAgrupamiento& estandar = *Agrupamientos::Agrupamiento(0);
    auto link = CrearEnlace(estandar, rows.get());
    auto empresa = CrearEnlaceEmpresa(company.get());
    TPlantillaEstandar plantilla(estandar, *link, *empresa);
    const TValoresPlantilla v = valores(0);
    plantilla.OnGetValue = [&](const QString& n, rtl::Variant& value) {
        frxRptAgrCcosGetValue(n, value, v);
    };
    // Prepared once, outside the loop, so that the time covers the PDF export alone.
    const reportkit::PreparedReport r = plantilla.PrepareReport();
    // Removed with its contents when the function returns; each pass writes to the same file name.
    QTemporaryDir dir;
    for (auto _ : state)
        reportkit::exportPdf(r, dir.filePath(QStringLiteral("estandar.pdf")),
                             OpcionesFrxPDFExport());
    reportPeakMemory(state, r);
}

} // namespace

// One fixed pass keeps the long standard runs short, at the price of a single unaveraged sample;
// the grouped benchmark, being much smaller, repeats until the library has enough time measured.
BENCHMARK(BM_PrepareStandard)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PrepareGrouped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportStandardPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
