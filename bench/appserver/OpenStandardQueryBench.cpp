// Opening the standard source query on a generated database of about a million
// pre-payroll rows: SClientDataSet through the application server, against a
// bare SQLite loop that steps the same statement and reads every column, and
// the bytes the data set holds per row. Prints the figures side by side.
//
// Run, from a build without sanitizers (CMAKE_BUILD_TYPE=Release):
//   appserver_bench [database file]
// The file (default payroll-bench.sqlite in the current folder) is generated
// first when it does not exist: about 1.07 million rows, 370 MB, 20 seconds.

#include "Generator.h"
#include "appserver/SDCOMConnection.h"
#include "appserver/Sqlite.h"
#include "data/ParamParser.h"
#include "data/SClientDataSet.h"
#include "rtl/Exceptions.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;

// Number of paired passes; each side keeps its fastest. The printed checksum adds up over all
// passes, so changing this value changes that figure too.
constexpr int kRepetitions = 3;

// The standard query as the report sends it, with its order.
QString standardQuery() {
    // FECINIC comes before FECFINA and each appears once. bareLoop binds by that order, so moving
    // or repeating a parameter here also affects the positional form built in main.
    const char* const lines[] = {
        " SELECT  A.COD_EMPR, A.RMT_NOMI, A.COD_EMPL, A.NRO_CONT, A.TIP_SALA, A.COD_TNOM, ",
        "         A.COD_CENP, A.COD_CONC, A.SEC_CONC, A.COD_ACUM, A.NUM_CUOT, A.TIP_NOMI, ",
        "         A.PER_ACUM, A.MES_ACUM, A.NUM_DIAS, A.FEC_ACUM, A.FEC_INIC, A.FEC_FINA, ",
        "         A.CAN_ACUM, A.VAL_ACUM, A.VAL_TOTA, A.NUM_DIAR, A.VAL_REAL, A.COD_ARBO, ",
        "         A.IDE_ARBO, A.COD_CCOS, A.COD_NIV1, A.COD_NIV2, A.COD_NIV3, A.COD_NIV4, ",
        "         A.COD_NIV5, A.COD_NIV6, A.COD_NIV7, A.RMT_NIVE, A.OBS_ERVA, A.ACT_USUA, ",
        "         A.ACT_HORA, A.ACT_ESTA, B.TIP_CONC, B.NOM_CONC, A.IND_PRO8 ",
        " FROM  nm_preno A, NM_CONCE B ",
        " WHERE (B.COD_EMPR = A.COD_EMPR AND B.COD_CONC = A.COD_CONC) AND ",
        "       A.FEC_ACUM >= :FECINIC ",
        "   AND A.FEC_ACUM <= :FECFINA ",
    };
    QString text;
    for (const char* line : lines)
        text += QString::fromLatin1(line) + QStringLiteral("\r\n");
    // The order clause follows the last CRLF and gets no line break of its own.
    return text + QStringLiteral("ORDER BY B.TIP_CONC DESC, A.COD_CONC");
}

// The persistent fields of the standard query: 41 columns and the calculated
// employee name.
void declareFields(data::SClientDataSet& q) {
    using data::FieldType;
    // One entry for each selected column, in SELECT order. Size is the declared text width and
    // stays 0 for numbers and dates.
    struct Column {
        const char* name;
        FieldType type;
        int size;
    } const columns[] = {
        {"cod_empr", FieldType::SmallInt, 0},   {"rmt_nomi", FieldType::Integer, 0},
        {"cod_empl", FieldType::Float, 0},      {"nro_cont", FieldType::FixedChar, 12},
        {"tip_sala", FieldType::FixedChar, 1},  {"cod_tnom", FieldType::SmallInt, 0},
        {"cod_cenp", FieldType::SmallInt, 0},   {"cod_conc", FieldType::SmallInt, 0},
        {"sec_conc", FieldType::SmallInt, 0},   {"cod_acum", FieldType::SmallInt, 0},
        {"num_cuot", FieldType::SmallInt, 0},   {"tip_nomi", FieldType::FixedChar, 1},
        {"per_acum", FieldType::SmallInt, 0},   {"mes_acum", FieldType::SmallInt, 0},
        {"num_dias", FieldType::Float, 0},      {"fec_acum", FieldType::DateTime, 0},
        {"fec_inic", FieldType::DateTime, 0},   {"fec_fina", FieldType::DateTime, 0},
        {"can_acum", FieldType::Float, 0},      {"val_acum", FieldType::Float, 0},
        {"val_tota", FieldType::Float, 0},      {"num_diar", FieldType::Float, 0},
        {"val_real", FieldType::Float, 0},      {"cod_arbo", FieldType::SmallInt, 0},
        {"ide_arbo", FieldType::FixedChar, 2},  {"cod_ccos", FieldType::SmallInt, 0},
        {"cod_niv1", FieldType::Integer, 0},    {"cod_niv2", FieldType::Integer, 0},
        {"cod_niv3", FieldType::Integer, 0},    {"cod_niv4", FieldType::Integer, 0},
        {"cod_niv5", FieldType::Integer, 0},    {"cod_niv6", FieldType::Integer, 0},
        {"cod_niv7", FieldType::Integer, 0},    {"rmt_nive", FieldType::Integer, 0},
        {"obs_erva", FieldType::FixedChar, 40}, {"act_usua", FieldType::FixedChar, 8},
        {"act_hora", FieldType::DateTime, 0},   {"act_esta", FieldType::FixedChar, 1},
        {"TIP_CONC", FieldType::FixedChar, 1},  {"NOM_CONC", FieldType::String, 40},
        {"IND_PRO8", FieldType::FixedChar, 1},
    };
    for (const Column& c : columns) {
        data::TFieldDef d;
        d.Name = QString::fromLatin1(c.name);
        d.DataType = c.type;
        d.Size = c.size;
        q.AddField(d);
    }
    // The 42nd field has no counterpart in the SELECT list; marking it calculated declares that
    // its value does not come from the statement.
    data::TFieldDef name;
    name.Name = QStringLiteral("DtfNmbEmple");
    name.DataType = FieldType::String;
    name.Size = 51;
    name.Calculated = true;
    q.AddField(name);
}

// Uses the steady clock, so a change of the system time during a run cannot distort the figure. An
// exception from the callable passes through and no time is returned.
double seconds(const std::function<void()>& run) {
    const auto start = Clock::now();
    run();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Steps the statement with the raw library and reads every column once.
long long bareLoop(appserver::sqlite::Database& db, const QByteArray& sql, std::int64_t& checksum) {
    sqlite3_stmt* stmt = nullptr;
    // The length is given in UTF-8 bytes, not characters. On failure SQLite leaves the statement
    // null, so throwing here leaves nothing to finalize.
    if (sqlite3_prepare_v2(db.handle(), sql.constData(), int(sql.size()), &stmt, nullptr) !=
        SQLITE_OK)
        throw rtl::Exception(db.errorMessage());
    // The two values fill ?1 and ?2 and must describe the same range as the data set's parameters
    // in main, or the row counts differ and the run stops. SQLITE_STATIC avoids a copy, which is
    // allowed because string literals outlive the statement.
    sqlite3_bind_text(stmt, 1, "2024-01-01 00:00:00", -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, "2024-12-31 00:00:00", -1, SQLITE_STATIC);
    long long rows = 0;
    const int n = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < n; ++c) {
            // The type is asked for each cell because SQLite stores it with the value, not with
            // the column. NULL and BLOB cells fall to the default and add nothing.
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                checksum += sqlite3_column_int64(stmt, c);
                break;
            case SQLITE_FLOAT:
                // The fraction is dropped before adding: 12.9 adds 12, -12.9 adds -12.
                checksum += std::int64_t(sqlite3_column_double(stmt, c));
                break;
            case SQLITE_TEXT:
                // Adds the byte length and the first byte, so "AB" adds 2 + 65 = 67. An empty text
                // adds 0, since SQLite ends its text with a zero byte that can still be read.
                checksum += sqlite3_column_bytes(stmt, c) + *sqlite3_column_text(stmt, c);
                break;
            default:
                break;
            }
        }
    }
    sqlite3_finalize(stmt);
    return rows;
}

} // namespace

int main(int argc, char** argv) {
    const QString file =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("payroll-bench.sqlite");
    try {
        // An existing file is used as it is. The options below take effect only when the file is
        // created, so after changing them the old file has to be removed.
        if (!QFile::exists(file)) {
            gendb::Options o;
            o.employees = 2000;
            o.contracts = 2400;
            o.concepts = 19;
            o.sources = QStringList{QStringLiteral("preno")};
            std::printf("Generando %s...\n", qPrintable(file));
            std::printf("  %.1f s\n", seconds([&] { gendb::writeSqlite(file, o); }));
        }

        const QString text = standardQuery();
        // Opened after the generation step because a read-only connection needs the file to be
        // there. It stays open for all passes, so opening it is not part of the bare figure.
        appserver::sqlite::Database db(file, appserver::sqlite::Database::Mode::ReadOnly);
        // SQLite numbers its placeholders from 1 while the index passed in starts at 0: FECINIC
        // becomes ?1 and FECFINA becomes ?2, matching the bind calls in bareLoop.
        const QByteArray positional =
            data::replaceParams(text, {QStringLiteral("FECINIC"), QStringLiteral("FECFINA")},
                                [](int i) { return QStringLiteral("?%1").arg(i + 1); })
                .toUtf8();
        // bareLoop adds to this sum without resetting it, whereas rows is overwritten by each
        // pass.
        std::int64_t checksum = 0;
        long long rows = 0;

        // Declared before the data set that keeps a pointer to it: locals are destroyed in reverse
        // order, so the connection outlives q.
        appserver::SDCOMConnection conn;
        conn.SetServerName(QStringLiteral("QNmVosel.QNmVoselDmr"));
        conn.SetConnectionContext({QStringLiteral("sqlite"), file, {}, {}, {}});
        data::SClientDataSet q(QStringLiteral("QryPreno"));
        q.SetRemoteServer(&conn);
        q.SetProviderName(QStringLiteral("DtsPPreno"));
        declareFields(q);
        q.SetCommandText(text);
        // The same bounds as the text literals in bareLoop; change both together.
        q.ParamByName(QStringLiteral("FECINIC")).SetAsDateTime(rtl::EncodeDate(2024, 1, 1));
        q.ParamByName(QStringLiteral("FECFINA")).SetAsDateTime(rtl::EncodeDate(2024, 12, 31));
        double bytesPerRow = 0;
        long long loaded = 0;

        // Turn about, so that both see the same state of the machine; the best
        // run of each counts.
        double bare = 1e300, open = 1e300;
        for (int i = 0; i < kRepetitions; ++i) {
            bare = std::min(bare, seconds([&] { rows = bareLoop(db, positional, checksum); }));
            // Closed outside the timed call, so each Open starts from a closed data set and the
            // cost of closing the previous one is not counted.
            q.Close();
            open = std::min(open, seconds([&] { q.Open(); }));
            loaded = q.RecordCount();
            // The lower limit of 1 avoids dividing by zero when the query returns no rows. The
            // figure printed later is that of the last pass.
            bytesPerRow = double(q.StorageBytes()) / double(std::max(1LL, loaded));
        }
        // Times are comparable only if both sides read the same rows, so a difference throws
        // before any figure is printed and the program ends with code 1.
        if (loaded != rows)
            throw rtl::Exception(QStringLiteral("el conjunto de datos tiene %1 filas y el bucle %2")
                                     .arg(loaded)
                                     .arg(rows));

        std::printf("Consulta estándar sobre %lld filas de nm_preno (SQLite, el mejor de %d)\n",
                    rows, kRepetitions);
        std::printf("  bucle directo de SQLite, lee cada columna  %8.3f s\n", bare);
        // The ratio divides the two best times, which may come from different passes: 1.20 s
        // against 1.00 s prints 1.20x. The target is only printed; exceeding it does not change
        // the exit code.
        std::printf("  SClientDataSet.Open                        %8.3f s  %.2fx  (objetivo <= "
                    "1.5x)\n",
                    open, open / bare);
        std::printf("  memoria del conjunto de datos              %8.0f bytes por fila  (objetivo "
                    "<= 512)\n",
                    bytesPerRow);
        // Covers every pass, so with three passes over unchanged data it is three times the sum of
        // one.
        std::printf("  (suma de control %lld)\n", static_cast<long long>(checksum));
        return 0;
    } catch (const rtl::Exception& e) {
        // Goes to stderr, apart from the figures on stdout.
        std::fprintf(stderr, "appserver_bench: %s\n", e.what());
        return 1;
    }
}
