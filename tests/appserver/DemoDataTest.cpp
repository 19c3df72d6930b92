// The demo database: what it holds on each backend, and how the generator
// writes it.

#include "Generator.h"
#include "RecordingSink.h"
#include "TestDatabases.h"
#include "appserver/SDCOMConnection.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

std::unique_ptr<appserver::SDCOMConnection> connect(const appserver::ConnectionContext& context) {
    auto conn = std::make_unique<appserver::SDCOMConnection>();
    conn->SetServerName(QStringLiteral("QNmVosel.QNmVoselDmr"));
    conn->SetConnectionContext(context);
    return conn;
}

// Sends the text through the DtsPTemporal provider while the sink collects what comes back. The
// sink is returned by value, so its rows can be kept after the connection is gone, as dump does.
RecordingSink query(appserver::SDCOMConnection& conn, const QString& sql,
                    const data::TParams& params = {}) {
    RecordingSink sink;
    conn.fetch(QStringLiteral("DtsPTemporal"), sql, params, sink);
    return sink;
}

// Gives the tests a connection to the demo database of one backend. conn_ stays null when SetUp
// skips, and the body of a skipped test does not run, so the bodies use it without a check.
class DemoData : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        QString whyNot;
        const auto context = testdb::demoContext(QString::fromLatin1(GetParam()), &whyNot);
        if (!context)
            GTEST_SKIP() << whyNot.toStdString();
        conn_ = connect(*context);
    }
    std::unique_ptr<appserver::SDCOMConnection> conn_;
};

// Compares the stored month with the month worked out from the date, row by row. std::get throws
// when a cell holds another type, so a null month or date fails the test as well.
TEST_P(DemoData, StoredMonthAlwaysAgreesWithTheAccumulationDate) {
    for (const char* table : {"NM_PRENO", "NM_ACUMU", "NM_HACUM"}) {
        SCOPED_TRACE(table);
        const RecordingSink sink = query(
            *conn_,
            QStringLiteral("SELECT MES_ACUM, FEC_ACUM FROM %1").arg(QString::fromLatin1(table)));
        // Without this an empty table would pass, as the loop would find nothing wrong. Being an
        // ASSERT, it also ends the test before the remaining tables.
        ASSERT_FALSE(sink.rows.empty());
        int wrong = 0;
        for (const auto& row : sink.rows)
            wrong += std::get<std::int64_t>(row[0]) !=
                     rtl::MonthOf(rtl::TDateTime(std::get<Date>(row[1]).days));
        EXPECT_EQ(wrong, 0);
    }
}

TEST_P(DemoData, HoldsEveryCaseTheReportShows) {
    // One fact about the demo data with the query that counts it. Both bounds are allowed values:
    // equal ones ask for an exact count, such as 36 employees, and unequal ones for a range, such
    // as 2 to 10 employees with two contracts.
    struct Case {
        const char* what;
        // Must return one row whose first column is an integer, as the loop below reads it with
        // std::get. The inner queries carry the alias X because PostgreSQL has long insisted on
        // one, and '%''%' is SQL for a pattern with one quote in it.
        const char* sql; // one count
        std::int64_t min, max;
    } cases[] = {
        {"two companies in different countries", "SELECT COUNT(DISTINCT PAI_EMPR) FROM GN_EMPRE", 2,
         2},
        {"a few dozen employees", "SELECT COUNT(*) FROM BI_EMPLE", 36, 36},
        {"some employees with two contracts",
         "SELECT COUNT(*) FROM (SELECT COD_EMPR, COD_EMPL FROM NM_CONTR GROUP BY COD_EMPR, "
         "COD_EMPL HAVING COUNT(*) = 2) X",
         2, 10},
        {"one employee leaving",
         "SELECT COUNT(*) FROM NM_CONTR WHERE IND_ACTI = 'I' AND FEC_DEJA "
         "IS NOT NULL",
         1, 1},
        {"no amounts after leaving",
         "SELECT COUNT(*) FROM NM_PRENO A, NM_CONTR C WHERE A.COD_EMPR = C.COD_EMPR AND A.COD_EMPL "
         "= C.COD_EMPL AND A.NRO_CONT = C.NRO_CONT AND C.IND_ACTI = 'I' AND A.FEC_ACUM > "
         "C.FEC_DEJA",
         0, 0},
        {"a planned end of an active contract",
         "SELECT COUNT(*) FROM NM_CONTR WHERE IND_ACTI = 'A' AND FEC_DEJA IS NOT NULL", 1, 1},
        {"amounts of the three concept types",
         "SELECT COUNT(DISTINCT B.TIP_CONC) FROM NM_ACUMU A, NM_CONCE B WHERE A.COD_EMPR = "
         "B.COD_EMPR AND A.COD_CONC = B.COD_CONC",
         3, 3},
        {"a year of pre-payroll", "SELECT COUNT(DISTINCT MES_ACUM) FROM NM_PRENO", 12, 12},
        {"a year of accumulated amounts", "SELECT COUNT(DISTINCT MES_ACUM) FROM NM_ACUMU", 12, 12},
        {"an earlier year of history",
         "SELECT COUNT(*) FROM NM_HACUM WHERE FEC_ACUM >= (SELECT MIN(FEC_ACUM) FROM NM_ACUMU)", 0,
         0},
        {"a year of history", "SELECT COUNT(DISTINCT MES_ACUM) FROM NM_HACUM", 12, 12},
        {"every cost centre with amounts",
         "SELECT COUNT(*) FROM (SELECT DISTINCT COD_EMPR, COD_CCOS FROM NM_PRENO) X", 8, 8},
        {"every position with amounts",
         "SELECT COUNT(*) FROM (SELECT DISTINCT COD_EMPR, COD_CARG FROM NM_PRENO) X", 16, 16},
        {"every position level with amounts",
         "SELECT COUNT(*) FROM (SELECT DISTINCT C.COD_EMPR, C.COD_NIVE FROM NM_PRENO A, BI_CARGO C "
         "WHERE A.COD_EMPR = C.COD_EMPR AND A.COD_CARG = C.COD_CARG) X",
         8, 8},
        {"every related position with amounts",
         "SELECT COUNT(*) FROM (SELECT DISTINCT C.COD_EMPR, C.COD_CARE FROM NM_PRENO A, NM_CONTR C "
         "WHERE A.COD_EMPR = C.COD_EMPR AND A.COD_EMPL = C.COD_EMPL AND A.NRO_CONT = C.NRO_CONT) X",
         8, 8},
        {"accented names",
         "SELECT COUNT(*) FROM BI_EMPLE WHERE APE_EMPL LIKE '%ñ%' OR APE_EMPL "
         "LIKE '%á%' OR NOM_EMPL LIKE '%é%'",
         1, 36},
        {"names filling both columns",
         "SELECT COUNT(*) FROM BI_EMPLE WHERE NOM_EMPL = 'María Auxiliadora Ángeles' AND APE_EMPL "
         "= 'Fernández de Córdoba Ruiz'",
         1, 1},
        {"company logos", "SELECT COUNT(*) FROM GN_EMPRE WHERE BMP_REPO IS NOT NULL", 2, 2},
        {"the variant-layout company", "SELECT COUNT(*) FROM GN_EMPRE WHERE IND_EMPR = 6", 1, 1},
        {"active providers with provisions",
         "SELECT COUNT(*) FROM (SELECT DISTINCT P.COD_EMPR, P.COD_PROV FROM NM_PROPA P, NM_BEPRO B "
         "WHERE B.COD_EMPR = P.COD_EMPR AND B.COD_PROV = P.COD_PROV AND B.IND_PROV = 'A') X",
         6, 6},
        {"lateness amounts of the company's lateness group",
         "SELECT COUNT(*) FROM NM_PCESA P, NM_PROTO T, NM_PRENO A WHERE T.COD_EMPR = P.COD_EMPR "
         "AND "
         "T.COD_PROT = P.PRO_TARD AND A.COD_EMPR = T.COD_EMPR AND A.COD_CONC = T.COD_CONC",
         1, 100000},
        {"contracts without a pension fund",
         "SELECT COUNT(*) FROM NM_CONTR C WHERE NOT EXISTS (SELECT 1 FROM NM_CUENT U WHERE "
         "U.COD_EMPR = C.COD_EMPR AND U.COD_EMPL = C.COD_EMPL AND U.NRO_CONT = C.NRO_CONT AND "
         "U.TIP_ENTI = 'AFP')",
         1, 20},
        {"a contract number holding a quote",
         "SELECT COUNT(*) FROM NM_CONTR WHERE NRO_CONT LIKE '%''%'", 1, 1},
        {"position movements in the year",
         "SELECT COUNT(*) FROM NM_HICAR WHERE FEC_MOVI > (SELECT MIN(FEC_ACUM) FROM NM_ACUMU)", 1,
         42},
        {"salary changes in the year",
         "SELECT COUNT(*) FROM NM_HSUEL WHERE FEC_NOVE > (SELECT MIN(FEC_ACUM) FROM NM_ACUMU)", 1,
         42},
        {"payroll parameters naming existing concepts",
         "SELECT COUNT(*) FROM NM_PARCO P, NM_CONCE C WHERE C.COD_EMPR = P.COD_EMPR AND C.COD_CONC "
         "IN (P.COD_SUEL, P.COD_PRI1, P.COD_PRI2)",
         6, 6},
        {"a country without a digit count", "SELECT COUNT(*) FROM GN_PAPAI WHERE IDE_NDIG IS NULL",
         1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read as UTF-8 because some of the queries hold accented letters; fromLatin1 would turn ñ
        // into two wrong characters.
        const RecordingSink sink = query(*conn_, QString::fromUtf8(c.sql));
        ASSERT_EQ(sink.rows.size(), 1u);
        const auto n = std::get<std::int64_t>(sink.rows[0][0]);
        EXPECT_GE(n, c.min);
        EXPECT_LE(n, c.max);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, DemoData, ::testing::ValuesIn(testdb::kBackends),
                         testdb::backendName);

// Every table's rows, in the order they were written.
std::map<QString, std::vector<std::vector<Cell>>> dump(const QString& file) {
    auto conn = connect({QStringLiteral("sqlite"), file, {}, {}, {}});
    std::map<QString, std::vector<std::vector<Cell>>> out;
    // Names that start with sqlite belong to SQLite's own tables, such as the one behind
    // AUTOINCREMENT, and are left out.
    const RecordingSink tables =
        query(*conn, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND name "
                                    "NOT LIKE 'sqlite%' ORDER BY name"));
    for (const auto& row : tables.rows) {
        // Text cells come as UTF-8 bytes. The name is joined into the next query because SQL takes
        // no parameter in place of a table name.
        const QString table = QString::fromUtf8(std::get<QByteArray>(row[0]));
        // Sorting by rowid makes the order of writing part of the comparison. It needs ordinary
        // tables: one created WITHOUT ROWID would make this query fail.
        out[table] =
            query(*conn, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table)).rows;
    }
    return out;
}

TEST(Generator, TwoRunsWriteIdenticalData) {
    QTemporaryDir dir;
    gendb::Options o;
    o.employees = 10;
    o.contracts = 14;
    o.concepts = 15;
    o.months = 3;
    o.datesPerMonth = 3;
    o.sources = QStringList{QStringLiteral("preno"), QStringLiteral("hacum")};
    const auto first = gendb::writeSqlite(dir.filePath(QStringLiteral("a.sqlite")), o);
    const auto second = gendb::writeSqlite(dir.filePath(QStringLiteral("b.sqlite")), o);
    EXPECT_EQ(first, second);
    const auto a = dump(dir.filePath(QStringLiteral("a.sqlite")));
    const auto b = dump(dir.filePath(QStringLiteral("b.sqlite")));
    // Fatal, so the comparison does not pass on a short list of tables. In the loop, b.at throws
    // for a table that the second file lacks.
    ASSERT_EQ(a.size(), 23u);
    for (const auto& [table, rows] : a) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(rows, b.at(table));
    }
    // The sizes asked for.
    EXPECT_EQ(a.at(QStringLiteral("BI_EMPLE")).size(), 2u * 10);
    // The options count per company and the data has two, hence the factor 2: 14 contracts give 28
    // rows.
    EXPECT_EQ(a.at(QStringLiteral("NM_CONTR")).size(), 2u * 14);
    EXPECT_EQ(a.at(QStringLiteral("NM_CONCE")).size(), 2u * 15);
    EXPECT_TRUE(a.at(QStringLiteral("NM_ACUMU")).empty());
    auto conn =
        connect({QStringLiteral("sqlite"), dir.filePath(QStringLiteral("a.sqlite")), {}, {}, {}});
    const RecordingSink runs =
        query(*conn, QStringLiteral("SELECT COUNT(DISTINCT FEC_ACUM), COUNT(DISTINCT MES_ACUM), "
                                    "MIN(MES_ACUM), MAX(MES_ACUM) FROM NM_PRENO"));
    // Three months with three dates each give 9 distinct dates, and the months run from 1 to 3.
    EXPECT_EQ(runs.rows.at(0), (std::vector<Cell>{std::int64_t(9), std::int64_t(3), std::int64_t(1),
                                                  std::int64_t(3)}));
}

// Each case changes one option and leaves the rest at their defaults, so a limit that depends on a
// second option is tested against that option's default.
TEST(Generator, RefusesSizesOutOfRange) {
    struct Case {
        const char* what;
        void (*change)(gendb::Options&);
    } cases[] = {
        {"too few employees",
         [](gendb::Options& o) {
             o.employees = 7;
         }},
        {"fewer contracts than employees",
         [](gendb::Options& o) {
             // Too few only while the default number of employees is above 10.
             o.contracts = 10;
         }},
        {"more than two contracts each",
         [](gendb::Options& o) {
             // Two contracts each allow twice the employees, so 37 is too many only while the
             // default is 18 employees or fewer (2 * 18 = 36).
             o.contracts = 37;
         }},
        {"no concept",
         [](gendb::Options& o) {
             o.concepts = 0;
         }},
        {"thirteen months",
         [](gendb::Options& o) {
             o.months = 13;
         }},
        {"five runs a month",
         [](gendb::Options& o) {
             o.datesPerMonth = 5;
         }},
        {"unknown source",
         [](gendb::Options& o) {
             o.sources = {QStringLiteral("nomina")};
         }},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gendb::Options o;
        c.change(o);
        try {
            gendb::writeSqlite(dir.filePath(QStringLiteral("x.sqlite")), o);
            ADD_FAILURE() << "accepted";
        } catch (const rtl::Exception& e) {
            // The prefix tells a refused option from another rtl::Exception, such as a failed
            // write. An exception of an unrelated type is not caught here and fails the test.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Opción no válida"))) << e.what();
        }
    }
    // Refusal has to come before a file is created: after the whole loop the folder must still
    // hold nothing.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(Generator, FailedWriteLeavesNoTemporaryFileAndKeepsTheTarget) {
    // The target is a folder: the finished database cannot be renamed over it.
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("demo.sqlite"));
    // mkpath creates demo.sqlite as a folder along with the one inside it. The inner folder serves
    // below to show that the target kept its content.
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/inside")));
    gendb::Options o;
    o.months = 1;
    EXPECT_THROW(gendb::writeSqlite(target, o), rtl::Exception);
    // Lists what lies beside the target: a temporary file left in this folder would show up as a
    // second entry.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{QStringLiteral("demo.sqlite")});
    EXPECT_TRUE(QDir(target + QStringLiteral("/inside")).exists());
}

TEST(Generator, RefusesAPasswordInTheConnectionString) {
    try {
        gendb::writePostgres(QStringLiteral("host=127.0.0.1 port=1 dbname=x password=secreta"),
                             gendb::Options(), false);
        ADD_FAILURE() << "accepted";
    } catch (const rtl::Exception& e) {
        // PGPASSWORD is the environment variable from which PostgreSQL's client library reads the
        // password. Looking for this hint keeps a plain connection failure from passing as the
        // refusal.
        EXPECT_TRUE(e.message().contains(QStringLiteral("PGPASSWORD")));
        // The message must not repeat the password, since error texts may end up on screens and in
        // logs.
        EXPECT_FALSE(e.message().contains(QStringLiteral("secreta")));
    }
}

} // namespace
