// The report's providers on each backend, through the connection component as
// the data sets use it.

#include "RecordingSink.h"
#include "ReportStatements.h"
#include "TestDatabases.h"
#include "appserver/SDCOMConnection.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <QImage>

using data::FieldType;

namespace {

// The name under which the connection component finds the application server.
// RefusesWhatItCannotServe shows that a neighbouring name, QNmVosel.Otro, is refused as not
// registered.
const QString kServerName = QStringLiteral("QNmVosel.QNmVoselDmr");

// One parameter value for paramsFor. The name is written without the colon it has in the
// statement.
struct Value {
    const char* name;
    rtl::Variant value;
};

// Parsing has to come first: it fills the empty list with the names that follow a colon in the
// text, and the loop then looks each one up to give it its value. A name that occurs twice in the
// text still takes a single entry here.
data::TParams paramsFor(const QString& text, std::initializer_list<Value> values) {
    data::TParams params;
    params.ParseSQL(text);
    for (const Value& v : values)
        params.ParamByName(QString::fromLatin1(v.name)).SetValue(v.value);
    return params;
}

rtl::Variant date(int y, int m, int d) {
    return rtl::Variant(rtl::EncodeDate(y, m, d));
}

// std::get throws std::bad_variant_access when the cell is null or of another kind, so each use of
// this helper also checks that the column arrived as text.
QByteArray text(const Cell& cell) {
    return std::get<QByteArray>(cell);
}

// The test parameter is the name of a backend. googletest builds a new fixture for each test and
// backend, so no open connection passes from one test to the next.
class ProviderTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        QString whyNot;
        const auto context = testdb::demoContext(QString::fromLatin1(GetParam()), &whyNot);
        // Skipping in SetUp also keeps the test body from running, so an unavailable backend shows
        // up as skipped with its reason, and the empty context is not dereferenced below.
        if (!context)
            GTEST_SKIP() << whyNot.toStdString();
        // Kept because some tests apply the same context again or derive broken variants from it.
        context_ = *context;
        conn_.SetServerName(kServerName);
        // This only stores where to connect. The connection opens at the first fetch or at Open,
        // as ConnectsAtTheFirstRequestAndClosesOnANewContext checks.
        conn_.SetConnectionContext(context_);
    }

    // Each call records into a sink of its own, so rows of an earlier statement cannot mix with
    // the new ones. Exceptions from fetch pass through to the caller, and refusal relies on that.
    RecordingSink run(const char* provider, const QString& commandText,
                      const data::TParams& params = {}) {
        RecordingSink sink;
        conn_.fetch(QString::fromLatin1(provider), commandText, params, sink);
        return sink;
    }

    // The message of the exception that running the statement raises.
    QString refusal(const char* provider, const QString& commandText,
                    const data::TParams& params = {}) {
        try {
            run(provider, commandText, params);
        } catch (const rtl::Exception& e) {
            return e.message();
        }
        // ADD_FAILURE rather than FAIL, because FAIL returns without a value and cannot stand in a
        // function that returns a string. The test goes on with an empty message.
        ADD_FAILURE() << "no exception for " << commandText.toStdString();
        return {};
    }

    appserver::ConnectionContext context_;
    appserver::SDCOMConnection conn_;
};

TEST_P(ProviderTest, StandardQueryColumnsKeepTheDatabaseTypes) {
    const QString sql = statements::standard();
    const RecordingSink sink =
        run("DtsPPreno", sql,
            paramsFor(sql, {{"FECINIC", date(2024, 1, 1)}, {"FECFINA", date(2024, 1, 31)}}));
    ASSERT_EQ(sink.columnInfo.size(), 41u);
    // A sample of the 41 columns that covers the declared types. The size is the declared width
    // for fixed text, such as 12 for NRO_CONT, and 0 for numbers and dates.
    struct Expected {
        const char* column;
        FieldType type;
        int size;
    } expected[] = {
        {"COD_EMPR", FieldType::SmallInt, 0},   {"RMT_NOMI", FieldType::Integer, 0},
        {"COD_EMPL", FieldType::Float, 0},      {"NRO_CONT", FieldType::FixedChar, 12},
        {"MES_ACUM", FieldType::SmallInt, 0},   {"FEC_ACUM", FieldType::DateTime, 0},
        {"VAL_ACUM", FieldType::Float, 0},      {"OBS_ERVA", FieldType::FixedChar, 40},
        {"ACT_HORA", FieldType::DateTime, 0},   {"TIP_CONC", FieldType::FixedChar, 1},
        {"NOM_CONC", FieldType::FixedChar, 40}, {"IND_PRO8", FieldType::FixedChar, 1},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.column);
        const int c = sink.column(QString::fromLatin1(e.column));
        // column gives -1 for a missing name, which as an unsigned index would lie far outside
        // columnInfo. The assertion ends the test before that happens.
        ASSERT_GE(c, 0);
        EXPECT_EQ(sink.columnInfo[std::size_t(c)].type, e.type);
        EXPECT_EQ(sink.columnInfo[std::size_t(c)].size, e.size);
    }

    // Without this check an empty result would pass, since the loop below would have nothing to
    // compare.
    ASSERT_FALSE(sink.rows.empty());
    // Dates are compared as day numbers. Both bounds are midnight, so a row dated 31 January
    // passes only if it carries no time of day.
    const double from = rtl::EncodeDate(2024, 1, 1).value();
    const double to = rtl::EncodeDate(2024, 1, 31).value();
    // Start values that let the first row through: a type such as "D" sorts before "Z", and even a
    // type "Z" passes because its code is not below -1.
    QByteArray lastType = "Z";
    std::int64_t lastConcept = -1;
    for (std::size_t r = 0; r < sink.rows.size(); ++r) {
        const double day = std::get<Date>(sink.at(r, QStringLiteral("FEC_ACUM"))).days;
        EXPECT_TRUE(day >= from && day <= to) << day;
        // Fixed-width text comes padded to its width, as the database keeps it.
        EXPECT_EQ(text(sink.at(r, QStringLiteral("NRO_CONT"))).size(), 12);
        // ORDER BY B.TIP_CONC DESC, A.COD_CONC
        const QByteArray type = text(sink.at(r, QStringLiteral("TIP_CONC")));
        const auto concept_ = std::get<std::int64_t>(sink.at(r, QStringLiteral("COD_CONC")));
        // Types may only fall, and within one type the codes may only rise or repeat. After (P,
        // 50), the row (D, 1) passes by its type; after (D, 12), another (D, 12) passes and (D,
        // 11) fails.
        ASSERT_TRUE(type < lastType || (type == lastType && concept_ >= lastConcept))
            << type.toStdString() << " " << concept_ << " after " << lastType.toStdString() << " "
            << lastConcept;
        lastType = type;
        lastConcept = concept_;
    }
}

// A computed column has no declared type in the table to fall back on, unlike COD_EMPR and
// BMP_REPO in the last case. The expected types are listed in the order of the select list.
TEST_P(ProviderTest, ExpressionColumnsTakeTheirTypeFromTheValues) {
    struct Case {
        const char* sql;
        std::vector<FieldType> types;
    } cases[] = {
        {"SELECT COUNT(*) AS N, SUM(VAL_ACUM) AS TOTAL FROM NM_PRENO WHERE COD_EMPR = 1",
         {FieldType::LargeInt, FieldType::Float}},
        // No row tells the type of the sum: it is a number all the same.
        {"SELECT SUM(VAL_ACUM) AS TOTAL FROM NM_PRENO WHERE COD_EMPR = 99", {FieldType::Float}},
        {"SELECT COD_EMPR, BMP_REPO FROM GN_EMPRE WHERE COD_EMPR = 1",
         {FieldType::SmallInt, FieldType::Blob}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const RecordingSink sink = run("DtsPTemporal", QString::fromLatin1(c.sql));
        // Asserted before the loop, which indexes columnInfo by the length of the expected list.
        ASSERT_EQ(sink.columnInfo.size(), c.types.size());
        for (std::size_t i = 0; i < c.types.size(); ++i)
            EXPECT_EQ(sink.columnInfo[i].type, c.types[i]) << sink.columnInfo[i].name.toStdString();
    }
}

TEST_P(ProviderTest, CompanyRecordCarriesItsNameAndLogo) {
    const QString sql = QStringLiteral(
        " SELECT NOM_EMPR, NIT_EMPR, BMP_REPO  FROM GN_EMPRE  WHERE COD_EMPR = :CODEMPR ");
    const RecordingSink sink = run("DtsPEmpresa", sql, paramsFor(sql, {{"CODEMPR", 1}}));
    ASSERT_EQ(sink.rows.size(), 1u);
    // The name holds letters outside ASCII, so it matches only if the text arrives as UTF-8. It is
    // compared untrimmed, so trailing blanks would fail as well.
    EXPECT_EQ(QString::fromUtf8(text(sink.at(0, QStringLiteral("NOM_EMPR")))),
              QStringLiteral("Comercial Ñandú S.A.C."));
    const QByteArray png = std::get<Blob>(sink.at(0, QStringLiteral("BMP_REPO"))).bytes;
    // The eight bytes of the PNG signature. They include a byte above 127, a carriage return and
    // line feeds, so a conversion of the blob to text on its way would show here.
    EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
    // Decoding checks the data after the signature too. QImage gives a null image of size 0 by 0
    // when it cannot read the bytes, and the comparison then fails.
    EXPECT_EQ(QImage::fromData(png, "PNG").size(), QSize(160, 120));
}

TEST_P(ProviderTest, RepeatedParameterNameBindsTheSameValueEverywhere) {
    // The company parameter stands in the outer query and in the sub-select; a
    // second occurrence left unbound would select no lateness concept at all.
    for (const char* second : {":PCODEMPR", ":pcodempr"}) {
        SCOPED_TRACE(second);
        const QString sql = statements::latenessByMonth(second);
        const RecordingSink sink = run("DtsPDpreno", sql,
                                       paramsFor(sql, {{"PCODEMPR", 1},
                                                       {"FECINIC", date(2024, 1, 1)},
                                                       {"FECFINA", date(2024, 12, 31)}}));
        ASSERT_EQ(sink.rows.size(), 12u); // lateness in every month
        for (std::size_t r = 0; r < sink.rows.size(); ++r) {
            // Equality of two cells compares the kind as well as the value: a code that arrived as
            // the float 54.0 would not equal this integer 54.
            EXPECT_EQ(sink.at(r, QStringLiteral("cod_conc")), Cell(std::int64_t(54)));
            // Row 0 must be month 1 and row 11 month 12, which checks the order of the rows along
            // with the completeness of the year.
            EXPECT_EQ(sink.at(r, QStringLiteral("mes_acum")), Cell(std::int64_t(r + 1)));
            EXPECT_GT(std::get<double>(sink.at(r, QStringLiteral("val_acum"))), 0);
        }
    }
}

TEST_P(ProviderTest, DateParametersBoundThePeriodWithBothEndsIncluded) {
    const QString sql = QStringLiteral(
        "SELECT DISTINCT FEC_ACUM FROM NM_PRENO WHERE COD_EMPR = :E AND FEC_ACUM >= :FECINIC "
        "AND FEC_ACUM <= :FECFINA ORDER BY FEC_ACUM");
    // The lower bound is itself one of the expected dates: with 15 January as FECINIC, that day
    // has to be in the answer, and an exclusive comparison would lose it.
    const RecordingSink sink = run(
        "DtsPTemporal", sql,
        paramsFor(sql, {{"E", 1}, {"FECINIC", date(2024, 1, 15)}, {"FECFINA", date(2024, 2, 15)}}));
    // Payroll runs fall on the 15th and on the last day of each month.
    const std::vector<Cell> expected = {Cell(Date{rtl::EncodeDate(2024, 1, 15).value()}),
                                        Cell(Date{rtl::EncodeDate(2024, 1, 31).value()}),
                                        Cell(Date{rtl::EncodeDate(2024, 2, 14).value()})};
    // DISTINCT and ORDER BY leave one row for each date in rising order, so rows can be compared
    // by position once the counts agree.
    ASSERT_EQ(sink.rows.size(), expected.size());
    for (std::size_t r = 0; r < expected.size(); ++r)
        EXPECT_EQ(sink.rows[r][0], expected[r]);
}

TEST_P(ProviderTest, RefusedStatementRaisesTheDatabaseMessage) {
    // An unknown column, an unknown table and a misspelt keyword. Each message must quote the
    // offending word, which shows that the database's own explanation reaches the caller.
    struct Case {
        const char* sql;
        const char* inMessage; // letter case ignored
    } cases[] = {
        {"SELECT NO_EXISTE FROM NM_CONCE", "no_existe"},
        {"SELECT * FROM NM_NO_EXISTE", "nm_no_existe"},
        {"SELEC COD_CONC FROM NM_CONCE", "selec"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString message = refusal("DtsPTemporal", QString::fromLatin1(c.sql));
        // Letter case is ignored because backends differ in it: PostgreSQL folds unquoted
        // identifiers to lower case, so NO_EXISTE comes back as no_existe.
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.inMessage), Qt::CaseInsensitive));
        // The database's own words come after a sentence of the module's.
        EXPECT_TRUE(message.startsWith(QStringLiteral("La base de datos no pudo responder la "
                                                      "consulta (")))
            << message.toStdString();
    }
    // Two statements in one text: only one would run, so neither does.
    EXPECT_FALSE(refusal("DtsPTemporal", QStringLiteral("SELECT 1; SELECT 2")).isEmpty());
    // The connection serves the next statement after a refusal.
    EXPECT_EQ(run("DtsPConce", QStringLiteral("SELECT COD_CONC FROM NM_CONCE")).rows.size(), 26u);
}

TEST_P(ProviderTest, WritesAreRefused) {
    // One statement for each kind of change: removing, adding and altering rows, and creating a
    // table.
    const char* const writes[] = {
        "DELETE FROM NM_CONCE",
        "INSERT INTO NM_PCESA (COD_EMPR, PRO_TARD) VALUES (9, 0)",
        "UPDATE NM_CONTR SET SUE_BASI = 0",
        "CREATE TABLE NM_OTRA (A INTEGER)",
    };
    for (const char* sql : writes) {
        SCOPED_TRACE(sql);
        const QString message = refusal("DtsPTemporal", QString::fromLatin1(sql));
        // The two words are looked for separately so that both "readonly", as SQLite writes it,
        // and "read-only", as PostgreSQL does, are accepted.
        EXPECT_TRUE(message.contains(QStringLiteral("read"), Qt::CaseInsensitive) &&
                    message.contains(QStringLiteral("only"), Qt::CaseInsensitive))
            << message.toStdString();
    }
    // The messages alone would not prove that nothing changed. The 26 concepts must still be there
    // after the DELETE, and NM_PCESA must keep its 2 rows, without the one the INSERT tried to
    // add.
    EXPECT_EQ(run("DtsPConce", QStringLiteral("SELECT COD_CONC FROM NM_CONCE")).rows.size(), 26u);
    EXPECT_EQ(run("DtsPNmPcesa", QStringLiteral("SELECT * FROM NM_PCESA")).rows.size(), 2u);
}

TEST_P(ProviderTest, EntityProviderAnswersTheContractsEntitiesInCodeOrder) {
    struct Case {
        const char* what;
        double employee;
        // Contract numbers are 12 characters wide in the database. CT000000-1 has 10, so it is
        // tried both bare and with two blanks added, and both forms must find the same entities.
        const char* contract;
        const char* type;
        // In the order in which the rows must come. An empty list means that the provider answers
        // with no rows, not that it raises an exception.
        std::vector<std::pair<int, QByteArray>> entities; // code, name
    } cases[] = {
        {"moved funds: both, by code",
         41020000,
         "CT000000-1",
         "AFP",
         {{1, "AFP INTEGRA"}, {3, "PROFUTURO AFP"}}},
        {"type in lower case",
         41020000,
         "CT000000-1",
         "afp",
         {{1, "AFP INTEGRA"}, {3, "PROFUTURO AFP"}}},
        {"contract padded to its width",
         41020000,
         "CT000000-1  ",
         "AFP",
         {{1, "AFP INTEGRA"}, {3, "PROFUTURO AFP"}}},
        {"contract number with a quote", 41020685, "D'ONOFRIO-05", "AFP", {{2, "PRIMA AFP"}}},
        {"public pension system: none", 41020822, "CT000006-1", "AFP", {}},
        {"another employee's contract: none", 41020685, "CT000000-1", "AFP", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The parameters are created by hand because there is no text to parse: this provider runs
        // its own statement and refuses a command text, as RefusesWhatItCannotServe checks.
        data::TParams params;
        params.CreateParam(QStringLiteral("PSM_COD_EMPR"), FieldType::SmallInt).SetAsSmallInt(1);
        params.CreateParam(QStringLiteral("PFL_COD_EMPL"), FieldType::Float).SetAsFloat(c.employee);
        // The value travels as a parameter, so the quote in D'ONOFRIO-05 must be matched as an
        // ordinary character and must not end a string in the statement.
        params.CreateParam(QStringLiteral("PST_NRO_CONT"), FieldType::String)
            .SetAsString(QString::fromUtf8(c.contract));
        params.CreateParam(QStringLiteral("PST_TIP_ENTI"), FieldType::String)
            .SetAsString(QString::fromUtf8(c.type));
        const RecordingSink sink = run("DtsPNmEntid", QString(), params);

        // The columns must be described even when the answer has no rows, since this check also
        // runs for the cases without entities.
        ASSERT_EQ(sink.columnInfo.size(), 4u);
        const std::pair<const char*, FieldType> columns[] = {{"COD_ENTI", FieldType::SmallInt},
                                                             {"COD_SUCU", FieldType::SmallInt},
                                                             {"NIT_ENTI", FieldType::Float},
                                                             {"NOM_ENTI", FieldType::FixedChar}};
        for (std::size_t i = 0; i < 4; ++i) {
            // Names are raised to upper case first, because a backend may report them in lower
            // case.
            EXPECT_EQ(sink.columnInfo[i].name.toUpper(), QString::fromLatin1(columns[i].first));
            EXPECT_EQ(sink.columnInfo[i].type, columns[i].second);
        }
        ASSERT_EQ(sink.rows.size(), c.entities.size());
        for (std::size_t r = 0; r < c.entities.size(); ++r) {
            EXPECT_EQ(sink.rows[r][0], Cell(std::int64_t(c.entities[r].first)));
            EXPECT_EQ(sink.rows[r][1], Cell(std::int64_t(0))); // the main office
            // NOM_ENTI is fixed-width text and comes padded with blanks, so it is trimmed before
            // the comparison.
            EXPECT_EQ(text(sink.rows[r][3]).trimmed(), c.entities[r].second);
        }
    }
}

TEST_P(ProviderTest, ConnectsAtTheFirstRequestAndClosesOnANewContext) {
    EXPECT_FALSE(conn_.Connected());
    run("DtsPGnEmpre", QStringLiteral("SELECT COD_EMPR, NOM_EMPR FROM GN_EMPRE ORDER BY COD_EMPR"));
    EXPECT_TRUE(conn_.Connected());
    // The context is the same one as before, yet setting it closes the connection. Code that sets
    // a context must expect to connect again.
    conn_.SetConnectionContext(context_);
    EXPECT_FALSE(conn_.Connected());
    conn_.Open();
    EXPECT_TRUE(conn_.Connected());
    // Clearing the property closes the connection just as setting a context does, this time after
    // an explicit Open.
    conn_.SetConnected(false);
    EXPECT_FALSE(conn_.Connected());
}

TEST_P(ProviderTest, FailedConnectionNamesTheDatabaseButNeverThePassword) {
    // A text that would hardly occur in a message by chance, so finding it there means that the
    // password was copied into it.
    const QString password = QStringLiteral("Clave'Secreta-9");
    struct Case {
        const char* what;
        // Filled in the order protocol, alias, server, user, password. For sqlite the alias holds
        // the path of the database file and the server stays empty.
        appserver::ConnectionContext context;
        QStringList inMessage;
    };
    std::vector<Case> cases;
    // The ways to fail depend on the backend: a database file can only be missing here, while a
    // server can also reject the password, be unreachable or lack the database.
    if (context_.protocol == u"sqlite") {
        const QString missing = QStringLiteral("/nonexistent/nomina.sqlite");
        cases.push_back({"missing file",
                         {QStringLiteral("sqlite"), missing, QString(), QString(), password},
                         {QStringLiteral("sqlite"), missing}});
    } else {
        // Takes the part before the first colon, so "localhost:5432" gives "localhost", to which a
        // port without a listener is then added.
        const QString host = context_.server.section(QLatin1Char(':'), 0, 0);
        const QString closed = host + QStringLiteral(":%1").arg(testdb::unusedPort());
        cases.push_back(
            {"wrong password",
             {context_.protocol, context_.alias, context_.server, context_.user, password},
             {QStringLiteral("postgresql"), context_.server, context_.alias}});
        cases.push_back({"nothing listens on the port",
                         {context_.protocol, context_.alias, closed, context_.user, password},
                         {QStringLiteral("postgresql"), closed, context_.alias}});
        // The only case with the real password: the server must accept the login before it can
        // report that the database does not exist. The last check of the loop looks for that
        // password.
        cases.push_back({"unknown database",
                         {context_.protocol, QStringLiteral("no_existe"), context_.server,
                          context_.user, context_.password},
                         {QStringLiteral("postgresql"), QStringLiteral("no_existe")}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A connection of its own for each case, so that a failed attempt leaves no state behind
        // for the next one or for the fixture's connection.
        appserver::SDCOMConnection conn;
        conn.SetServerName(kServerName);
        conn.SetConnectionContext(c.context);
        QString message;
        try {
            conn.Open();
            ADD_FAILURE() << "connected";
        } catch (const rtl::Exception& e) {
            message = e.message();
        }
        EXPECT_FALSE(conn.Connected());
        EXPECT_TRUE(message.startsWith(QStringLiteral("No se pudo conectar con la base de datos")))
            << message.toStdString();
        for (const QString& part : c.inMessage)
            EXPECT_TRUE(message.contains(part))
                << message.toStdString() << " lacks " << part.toStdString();
        EXPECT_FALSE(message.contains(password)) << message.toStdString();
        // An empty password has to be replaced here, because every string contains the empty
        // string and the check would then fail for any message.
        EXPECT_FALSE(message.contains(context_.password.isEmpty() ? password : context_.password));
    }
}

// Runs each TEST_P of the fixture once for every entry of kBackends. A new backend added to that
// list is covered without a change here.
INSTANTIATE_TEST_SUITE_P(Backends, ProviderTest, ::testing::ValuesIn(testdb::kBackends),
                         testdb::backendName);

// What the server refuses before any database is asked.
TEST(RemoteDataModule, RefusesWhatItCannotServe) {
    QString whyNot;
    const auto demo = testdb::demoContext(QStringLiteral("sqlite"), &whyNot);
    ASSERT_TRUE(demo);
    // Each case spoils one thing and leaves the rest valid, so the message can only come from the
    // check it is meant for. An empty pair of braces leaves the server name or the class
    // identifier unset.
    struct Case {
        const char* what;
        QString serverName;
        QString serverGuid;
        QString protocol;
        const char* provider;
        QString commandText;
        const char* inMessage;
    } cases[] = {
        {"unknown provider",
         kServerName,
         {},
         QStringLiteral("sqlite"),
         "DtsPNoExiste",
         QStringLiteral("SELECT 1"),
         "no tiene el proveedor \"DtsPNoExiste\""},
        {"no command text",
         kServerName,
         {},
         QStringLiteral("sqlite"),
         "DtsPPreno",
         QStringLiteral("  "),
         "DtsPPreno no recibió texto de consulta"},
        {"a text for the entity provider",
         kServerName,
         {},
         QStringLiteral("sqlite"),
         "DtsPNmEntid",
         QStringLiteral("SELECT * FROM NM_CONTR"),
         "DtsPNmEntid tiene su propia sentencia"},
        {"a parameter the list lacks",
         kServerName,
         {},
         QStringLiteral("sqlite"),
         "DtsPTemporal",
         QStringLiteral("SELECT * FROM NM_CONCE WHERE COD_EMPR = :PCODEMPR"),
         "parámetro PCODEMPR, que no está definido"},
        {"unregistered server name",
         QStringLiteral("QNmVosel.Otro"),
         {},
         QStringLiteral("sqlite"),
         "DtsPPreno",
         QStringLiteral("SELECT 1"),
         "QNmVosel.Otro no está registrado"},
        {"unregistered class identifier", kServerName,
         QStringLiteral("{00000000-0000-0000-0000-000000000000}"), QStringLiteral("sqlite"),
         "DtsPPreno", QStringLiteral("SELECT 1"), "{00000000-0000-0000-0000-000000000000} no está"},
        {"no server named",
         {},
         {},
         QStringLiteral("sqlite"),
         "DtsPPreno",
         QStringLiteral("SELECT 1"),
         "No se ha indicado el servidor de aplicaciones"},
        {"unknown protocol",
         kServerName,
         {},
         QStringLiteral("oracle"),
         "DtsPPreno",
         QStringLiteral("SELECT 1"),
         "Protocolo de conexión desconocido: \"oracle\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        appserver::SDCOMConnection conn;
        conn.SetServerName(c.serverName);
        conn.SetServerGUID(c.serverGuid);
        // A copy of the working demo context in which only the protocol is replaced. For "oracle"
        // the refusal is thus about the protocol and not about a missing database.
        appserver::ConnectionContext context = *demo;
        context.protocol = c.protocol;
        conn.SetConnectionContext(context);
        RecordingSink sink;
        try {
            // The parameter list is empty in all cases. That is what makes the statement with
            // :PCODEMPR fail, while the other texts name no parameter.
            conn.fetch(QString::fromLatin1(c.provider), c.commandText, data::TParams(), sink);
            ADD_FAILURE() << "served";
        } catch (const rtl::Exception& e) {
            // The expected words hold accented Spanish letters and are read as UTF-8; the provider
            // names are plain ASCII, for which Latin-1 is enough.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.inMessage)))
                << e.message().toStdString();
        }
    }
}

TEST(RemoteDataModule, ClassIdentifierAloneChoosesTheServerWithProvidersByAnyCase) {
    QString whyNot;
    appserver::SDCOMConnection conn;
    // No server name is set, so the identifier has to be enough by itself. With both missing, the
    // connection refuses for want of a server.
    conn.SetServerGUID(QStringLiteral("{d49079fd-7226-4fc0-a9ae-1caab9aa1706}"));
    conn.SetConnectionContext(*testdb::demoContext(QStringLiteral("sqlite"), &whyNot));
    RecordingSink sink;
    // The provider is DtsPGnEmpre elsewhere. Written in lower case it must be found all the same.
    conn.fetch(QStringLiteral("dtspgnempre"), QStringLiteral("SELECT COD_EMPR FROM GN_EMPRE"),
               data::TParams(), sink);
    EXPECT_EQ(sink.rows.size(), 2u);
}

} // namespace
