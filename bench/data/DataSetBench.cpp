// The data sets on generated payroll data:
//  - loading the standard source query's 42 fields through the row sink, against
//    a sink that only reads the same cells (the cost of generating them), with
//    the bytes a loaded row holds;
//  - the standard grouping's loop (filter on employee and contract, search of
//    the concept, add or append) for 2,000 employees and 30 concepts over
//    twelve months.
// Run: data_bench [--benchmark_filter=...]; rows with QTI_BENCH_ROWS.

#include "data/ClientDataSet.h"
#include "data/RemoteServer.h"
#include "data/SClientDataSet.h"
#include "rtl/Format.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <cstdlib>
#include <vector>

using namespace data;

namespace {

// Without the variable the count is 1,000,000; text that does not start with a number gives 0. It
// is read again on each call, so the server and the reported counter agree as long as the
// environment does not change.
int benchRows() {
    const char* env = std::getenv("QTI_BENCH_ROWS");
    return env ? std::atoi(env) : 1000000;
}

// The columns of the standard source query, in its order; the 42nd field, the
// employee's name, is calculated.
struct Column {
    const char* name;
    FieldType type;
    // Width in bytes of the generated text; 0 for types without a width.
    int size;
};
// The position in this table is the column index passed to the sink and also the index into the
// server's prepared texts, so a reordering changes all of them together.
const Column kColumns[] = {
    {"COD_EMPR", FieldType::SmallInt, 0},   {"RMT_NOMI", FieldType::Integer, 0},
    {"COD_EMPL", FieldType::Float, 0},      {"NRO_CONT", FieldType::FixedChar, 12},
    {"TIP_SALA", FieldType::FixedChar, 1},  {"COD_TNOM", FieldType::SmallInt, 0},
    {"COD_CENP", FieldType::SmallInt, 0},   {"COD_CONC", FieldType::SmallInt, 0},
    {"SEC_CONC", FieldType::SmallInt, 0},   {"COD_ACUM", FieldType::SmallInt, 0},
    {"NUM_CUOT", FieldType::SmallInt, 0},   {"TIP_NOMI", FieldType::FixedChar, 1},
    {"PER_ACUM", FieldType::SmallInt, 0},   {"MES_ACUM", FieldType::SmallInt, 0},
    {"NUM_DIAS", FieldType::Float, 0},      {"FEC_ACUM", FieldType::DateTime, 0},
    {"FEC_INIC", FieldType::DateTime, 0},   {"FEC_FINA", FieldType::DateTime, 0},
    {"CAN_ACUM", FieldType::Float, 0},      {"VAL_ACUM", FieldType::Float, 0},
    {"VAL_TOTA", FieldType::Float, 0},      {"NUM_DIAR", FieldType::Float, 0},
    {"VAL_REAL", FieldType::Float, 0},      {"COD_ARBO", FieldType::SmallInt, 0},
    {"IDE_ARBO", FieldType::FixedChar, 2},  {"COD_CCOS", FieldType::SmallInt, 0},
    {"COD_NIV1", FieldType::Integer, 0},    {"COD_NIV2", FieldType::Integer, 0},
    {"COD_NIV3", FieldType::Integer, 0},    {"COD_NIV4", FieldType::Integer, 0},
    {"COD_NIV5", FieldType::Integer, 0},    {"COD_NIV6", FieldType::Integer, 0},
    {"COD_NIV7", FieldType::Integer, 0},    {"RMT_NIVE", FieldType::Integer, 0},
    {"OBS_ERVA", FieldType::FixedChar, 40}, {"ACT_USUA", FieldType::FixedChar, 8},
    {"ACT_HORA", FieldType::DateTime, 0},   {"ACT_ESTA", FieldType::FixedChar, 1},
    {"TIP_CONC", FieldType::FixedChar, 1},  {"NOM_CONC", FieldType::String, 40},
    {"IND_PRO8", FieldType::FixedChar, 1},
};

// Generates the rows on the fly, fixed-width text padded to its width as a
// server returns CHAR columns.
class GeneratedServer : public IRemoteServer {
public:
    explicit GeneratedServer(int rows)
        : rows_(rows) {
        // Adds an entry for every column, an empty one for numbers and dates, so that the same
        // index serves this list and kColumns.
        for (const Column& c : kColumns) {
            QByteArray text =
                c.size > 0 ? QByteArray("Texto de prueba ñ para la columna ") : QByteArray();
            // Pads or cuts to exactly the column's size. The sample is 35 bytes in UTF-8, where ñ
            // takes two: size 40 gets five more blanks, size 12 becomes "Texto de pru" and size 1
            // becomes "T". A size of 17 would cut ñ in half; no column has it.
            text = text.leftJustified(c.size, ' ', true);
            texts_.push_back(text);
        }
    }

    // Provider, command text and parameters are ignored, so every request gets the same rows. The
    // sink receives the column list once, then for each row beginRow, one value per column and
    // endRow.
    void fetch(const QString&, const QString&, const TParams&, RowSink& sink) override {
        std::vector<ColumnInfo> columns;
        for (const Column& c : kColumns)
            columns.push_back({QString::fromLatin1(c.name), c.type, c.size});
        sink.columns(columns);
        for (int r = 0; r < rows_; ++r) {
            sink.beginRow();
            for (int c = 0; c < int(std::size(kColumns)); ++c) {
                // Values depend only on row and column, so runs are repeatable, and no cell is
                // null. Row 3, column 2 as a float gives 3 * 0.5 + 2 = 3.5. Dates repeat after 365
                // rows. Integers wrap at 30000, which keeps them within a 16-bit SmallInt: row
                // 29999, column 1 gives 0.
                const FieldType t = kColumns[c].type;
                // Text is handed over as a pointer into buffers built in the constructor, so no
                // string is created per cell. The server keeps ownership.
                if (isTextType(t))
                    sink.setText(c, texts_[std::size_t(c)].constData(),
                                 texts_[std::size_t(c)].size());
                else if (t == FieldType::Float)
                    sink.setFloat(c, r * 0.5 + c);
                else if (t == FieldType::DateTime)
                    sink.setDateTime(c, rtl::TDateTime(45000 + r % 365));
                else
                    sink.setInteger(c, (r + c) % 30000);
            }
            sink.endRow();
        }
    }

private:
    int rows_;
    // Filled by the constructor and only read afterwards.
    std::vector<QByteArray> texts_;
};

// Reads every cell and keeps nothing: the cost of producing the cells.
class ReadingSink : public RowSink {
public:
    void columns(const std::vector<ColumnInfo>&) override {}
    void beginRow() override {}
    void setNull(int) override {}
    void setInteger(int, std::int64_t v) override { sum_ += v; }
    void setFloat(int, double v) override { sum_ += std::int64_t(v); }
    // Touches only the last byte, so the cost does not grow with the text's length. The test on n
    // keeps an empty text from reading before its start.
    void setText(int, const char* p, qsizetype n) override { sum_ += n ? p[n - 1] : 0; }
    void setDateTime(int, rtl::TDateTime v) override { sum_ += std::int64_t(v.value()); }
    void setBlob(int, QByteArrayView b) override { sum_ += b.size(); }
    void endRow() override {}
    // Public so that the benchmark can pass it to DoNotOptimize.
    std::int64_t sum_ = 0;
};

void declareStandardFields(SClientDataSet& q) {
    for (const Column& c : kColumns) {
        TFieldDef d;
        // Lower-cased here, while the server announces the same columns in upper case: cod_empr
        // against COD_EMPR.
        d.Name = QString::fromLatin1(c.name).toLower();
        d.DataType = c.type;
        d.Size = c.size;
        q.AddField(d);
    }
    TFieldDef name;
    name.Name = QStringLiteral("DtfNmbEmple");
    name.DataType = FieldType::String;
    name.Size = 51;
    name.Calculated = true;
    q.AddField(name);
}

void BM_GeneratorOnly(benchmark::State& state) {
    // Built before the loop, so preparing the texts is not timed.
    GeneratedServer server(benchRows());
    TParams params;
    for (auto _ : state) {
        // A new sink for each iteration starts the sum at 0.
        ReadingSink sink;
        server.fetch(QString(), QString(), params, sink);
        // Marks the sum as used; otherwise the compiler could drop the additions that produce it.
        benchmark::DoNotOptimize(sink.sum_);
    }
    state.counters["rows"] = benchRows();
}

void BM_OpenStandardQuery(benchmark::State& state) {
    // Declared before the data set that points to it, so it is destroyed after it.
    GeneratedServer server(benchRows());
    SClientDataSet q(QStringLiteral("QryPreno"));
    q.SetRemoteServer(&server);
    q.SetProviderName(QStringLiteral("DtsPPreno"));
    declareStandardFields(q);
    for (auto _ : state) {
        q.Open();
        // Only Open is measured. The size is read while the rows are still loaded, and the data
        // set is then closed so that the next iteration has to load again.
        state.PauseTiming();
        state.counters["bytes_per_row"] = double(q.StorageBytes()) / q.RecordCount();
        q.Close();
        state.ResumeTiming();
    }
    state.counters["rows"] = benchRows();
}

void BM_GroupingLoop(benchmark::State& state) {
    const int employees = int(state.range(0));
    const int concepts = 30;
    for (auto _ : state) {
        // Created inside the timed loop: each iteration starts empty, and defining the fields and
        // the index counts towards the figure.
        TClientDataSet target(QStringLiteral("CdsRptEstandar"));
        target.FieldDefs().Add(QStringLiteral("COD_EMPL"), FieldType::Float);
        target.FieldDefs().Add(QStringLiteral("NRO_CONT"), FieldType::String, 12);
        target.FieldDefs().Add(QStringLiteral("COD_CONC"), FieldType::SmallInt);
        target.FieldDefs().Add(QStringLiteral("NOM_CONC"), FieldType::String, 40);
        target.FieldDefs().Add(QStringLiteral("TIP_CONC"), FieldType::String, 1);
        // Five fields precede these, so month m has index 4 + m. The shorter prefix from October
        // on keeps all names at eight characters: VAL_ACU9, then VAL_AC10.
        for (int m = 1; m <= 12; ++m)
            target.FieldDefs().Add(m <= 9 ? QStringLiteral("VAL_ACU%1").arg(m)
                                          : QStringLiteral("VAL_AC%1").arg(m),
                                   FieldType::Float);
        // Sets the twelve month fields, indexes 5 to 16, to zero on a new record. The loop below
        // fills only one month when it appends, and later months add to what is stored.
        target.OnNewRecord = [](TDataSet& ds) {
            for (int i = 5; i < 17; ++i)
                ds.Fields()[i].SetAsFloat(0);
        };
        target.CreateDataSet();
        target.IndexDefs().Add({QStringLiteral("IndiceRpt"),
                                QStringLiteral("COD_EMPL;NRO_CONT;TIP_CONC;COD_CONC"),
                                {},
                                QStringLiteral("TIP_CONC"),
                                {}});
        // Selected while the data set is still empty, so the appends, edits and searches below all
        // run with the index in force.
        target.SetIndexName(QStringLiteral("IndiceRpt"));
        // Aggregate rows ordered by employee, contract, type, date, concept.
        for (int e = 1; e <= employees; ++e) {
            // Padded to 12 as a CHAR column would be, but stored trimmed further down: employee 7
            // is searched as "7" and eleven blanks and stored as "7". The search has to disregard
            // trailing blanks; if it did not, every month would append its own lines and the final
            // count would be 720,000 instead of 60,000.
            const QString cont = QStringLiteral("%1").arg(e).leftJustified(12, QLatin1Char(' '));
            const QString filter =
                QStringLiteral("(COD_EMPL = %1)  AND (NRO_CONT = '%2') ").arg(e).arg(cont);
            for (int month = 1; month <= 12; ++month) {
                for (int c = 1; c <= concepts; ++c) {
                    // Set again for every aggregate row, although the text is the same for all 360
                    // rows of an employee; this repetition is part of what is measured.
                    target.SetFilter(filter);
                    target.SetFiltered(true);
                    // Month 1 is index 5 and month 12 is index 16. The reference is taken before
                    // the search and used afterwards for whichever record is then current.
                    TField& f = target.Fields()[4 + month];
                    if (target.Locate(QStringLiteral("COD_EMPL;NRO_CONT;COD_CONC"),
                                      {double(e), cont, c})) {
                        // Reached from the second month on, with the found line current. Each
                        // month occurs once per concept, so the field goes from 0 to 1.5.
                        target.Edit();
                        f.SetAsFloat(f.AsFloat() + 1.5);
                        target.Post();
                    } else {
                        // Reached in the first month only, once per concept, giving 30 lines per
                        // employee.
                        target.Append();
                        target.Fields()[0].SetAsFloat(e);
                        target.Fields()[1].SetAsString(cont.trimmed());
                        target.Fields()[2].SetAsInteger(c);
                        target.Fields()[3].SetAsString(QStringLiteral("Concepto de nómina"));
                        // Every third concept gets type E: concept 3 is E, concept 4 is I. The
                        // type follows from the concept, so the search can leave it out of its
                        // key.
                        target.Fields()[4].SetAsString(c % 3 == 0 ? QStringLiteral("E")
                                                                  : QStringLiteral("I"));
                        f.SetAsFloat(1.5);
                        target.Post();
                    }
                }
            }
        }
        // The last employee's filter is still on here; it is removed so that the count covers the
        // lines of all employees.
        target.SetFiltered(false);
        // 2,000 employees with 30 concepts must give 60,000 lines; the twelve months share a line.
        // Any other count marks the benchmark as failed.
        if (target.RecordCount() != employees * concepts)
            state.SkipWithError("wrong number of lines");
        state.counters["aggregate_rows"] = double(employees) * concepts * 12;
    }
}

} // namespace

BENCHMARK(BM_GeneratorOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenStandardQuery)->Unit(benchmark::kMillisecond)->Iterations(3);
// The argument is the number of employees, read through state.range(0). A single iteration already
// handles 720,000 aggregate rows.
BENCHMARK(BM_GroupingLoop)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
