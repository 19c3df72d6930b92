// One statement, one answer: the report's statements give the same columns and
// rows on SQLite and on PostgreSQL over the same demo data.

#include "RecordingSink.h"
#include "ReportStatements.h"
#include "TestDatabases.h"
#include "appserver/SDCOMConnection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// One statement with the values to run it with. Failures are labelled with what.
struct Case {
    const char* what;
    const char* provider;
    // An empty text makes the test create the parameters straight from values, because there is
    // nothing to parse their names from.
    QString sql;
    // Names are written without the leading colon. When sql is empty, their order here is the
    // order in which the parameters are created.
    std::vector<std::pair<const char*, rtl::Variant>> values;
    bool ordered; // the statement orders its rows completely
};

// A day without a time part, so an upper bound such as 31 August means midnight at the start of
// that day.
rtl::Variant date(int y, int m, int d) {
    return rtl::Variant(rtl::EncodeDate(y, m, d));
}

// Builds the table afresh on each call. The shared period and the lambda are local, and their
// values are copied into the returned cases.
std::vector<Case> cases() {
    // The period shared by the cases that cover the whole of 2024; cases that need another range
    // spell out their own.
    const auto year = std::vector<std::pair<const char*, rtl::Variant>>{
        {"FECINIC", date(2024, 1, 1)}, {"FECFINA", date(2024, 12, 31)}};
    // Puts a case's own values in front of the shared period. It takes the list by value so that
    // it can extend and return it: with({{"PCODEMPR", 1}}) gives PCODEMPR, FECINIC and FECFINA.
    auto with = [&](std::vector<std::pair<const char*, rtl::Variant>> more) {
        more.insert(more.end(), year.begin(), year.end());
        return more;
    };
    // A case's last value says whether row order is compared. "position in the period" is false
    // despite its ORDER BY, because it sorts by FEC_ACUM alone and rows of the same date may come
    // in either order. The LIKE case matters because SQLite by default ignores ASCII letter case
    // there and PostgreSQL does not: a name such as Sueldo, which fits neither pattern exactly,
    // would then come back from one database alone.
    return {
        {"standard query",
         "DtsPPreno",
         statements::standard(),
         {{"FECINIC", date(2024, 3, 1)}, {"FECFINA", date(2024, 4, 30)}},
         false},
        {"history",
         "DtsPHacum",
         statements::standard("nm_hacum"),
         {{"FECINIC", date(2023, 7, 1)}, {"FECFINA", date(2023, 7, 31)}},
         false},
        {"related positions", "DtsPAgrCrel", statements::relatedPositions(), year, false},
        {"standard aggregate", "DtsPAgrRepor", statements::standardAggregate(), year, true},
        {"related-position aggregate", "DtsPAgrRepor", statements::relatedAggregate(), year, false},
        {"lateness by month", "DtsPDpreno", statements::latenessByMonth(), with({{"PCODEMPR", 1}}),
         true},
        {"provisions of a provider", "DtsPNmPropa", statements::provisions(),
         with({{"PCODEMPR", 1}, {"PCODPROV", 3}}), true},
        {"country of the company",
         "DtsPGnPapai",
         QStringLiteral("SELECT * FROM GN_PAPAI WHERE COD_INTE = (SELECT PAI_EMPR FROM GN_EMPRE "
                        "WHERE COD_EMPR = :COD_EMPR)"),
         {{"COD_EMPR", 2}},
         true},
        {"payroll parameters",
         "DtsPNmParco",
         QStringLiteral("SELECT * FROM NM_PARCO WHERE COD_EMPR = :PCODEMPR"),
         {{"PCODEMPR", 1}},
         true},
        {"employees with pre-payroll rows",
         "DtsPEmpPreno",
         statements::lines({"select distinct A.cod_empl, B.nom_empl,B.ape_empl",
                            "from nm_preno A, bi_emple B ", "where A.cod_empr = :PCODEMPR",
                            "  and A.cod_empr = B.cod_empr", "  and A.cod_empl = B.cod_empl",
                            "     and    A.fec_acum >= :PFECINIC",
                            "     and   A.fec_acum <= :PFECFINA"}),
         {{"PCODEMPR", 1}, {"PFECINIC", date(2024, 8, 1)}, {"PFECFINA", date(2024, 8, 31)}},
         false},
        {"contract by a quoted literal",
         "DtsPTemporal",
         QStringLiteral(
             " SELECT A.SUE_BASI, A.COD_CARG, B.NOM_CCOS, C.NOM_CARG, A.FEC_INGR, "
             "A.FEC_DEJA, A.IND_ACTI, A.FEC_CONT FROM NM_CONTR A, GN_CCOST B, BI_CARGO C "
             "WHERE B.COD_EMPR = A.COD_EMPR AND B.COD_CCOS = A.COD_CCOS AND C.COD_EMPR = "
             "A.COD_EMPR AND C.COD_CARG = A.COD_CARG AND A.COD_EMPR = 1 AND A.COD_EMPL = "
             "41020685 AND A.NRO_CONT = 'D''ONOFRIO-05'"),
         {},
         true},
        {"pension fund by literals",
         "DtsPTemporal",
         QStringLiteral(" SELECT B.NOM_ENTI AS NOM_ENTI FROM NM_CUENT A, NM_ENTID B  WHERE "
                        "B.COD_EMPR = A.COD_EMPR AND B.TIP_ENTI = A.TIP_ENTI AND B.COD_ENTI = "
                        "A.COD_ENTI    AND A.TIP_ENTI = UPPER('AFP')    AND B.COD_SUCU = 0    AND "
                        "A.COD_EMPR = 1   AND A.COD_EMPL = 41020959   AND A.NRO_CONT = "
                        "'CT000007-1'"),
         {},
         true},
        {"position in the period",
         "DtsPCargoAcumuPreno",
         statements::lines({"SELECT A.COD_CARG,B.NOM_CARG FROM  ", "NM_ACUMU A,BI_CARGO B ",
                            "WHERE ", "A.COD_EMPR = :P_COD_EMPR AND ",
                            "A.COD_EMPL = :P_COD_EMPL AND ", "A.NRO_CONT = :P_NRO_CONT AND ",
                            "A.FEC_ACUM >= :P_FEC_INIC AND ", "A.FEC_ACUM <= :P_FEC_FINA AND ",
                            "A.COD_EMPR = B.COD_EMPR AND ", "A.COD_CARG = B.COD_CARG ",
                            "ORDER BY A.FEC_ACUM ASC"}),
         {{"P_COD_EMPR", 1},
          {"P_COD_EMPL", 41020959.0},
          {"P_NRO_CONT", QStringLiteral("CT000007-1")},
          {"P_FEC_INIC", date(2024, 8, 1)},
          {"P_FEC_FINA", date(2024, 9, 30)}},
         false},
        {"entity of a contract",
         "DtsPNmEntid",
         QString(),
         {{"PSM_COD_EMPR", 1},
          {"PFL_COD_EMPL", 41020000.0},
          {"PST_NRO_CONT", QStringLiteral("CT000000-1")},
          {"PST_TIP_ENTI", QStringLiteral("AFP")}},
         true},
        {"unpadded literal against a fixed-width column",
         "DtsPTemporal",
         QStringLiteral("SELECT NRO_CONT, IND_ACTI, FEC_DEJA FROM NM_CONTR WHERE NRO_CONT = "
                        "'CT000007-1' ORDER BY COD_EMPR"),
         {},
         true},
        {"LIKE tells letter case apart",
         "DtsPTemporal",
         QStringLiteral("SELECT COD_CONC FROM NM_CONCE WHERE NOM_CONC LIKE 'sueldo%' OR NOM_CONC "
                        "LIKE 'SUELDO%' ORDER BY COD_EMPR"),
         {},
         true},
    };
}

// Sums may add the same amounts in another order, which changes the last bits.
bool sameRow(const std::vector<Cell>& a, const std::vector<Cell>& b) {
    // Has to come before the loop, which indexes b by the length of a.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // get_if gives null when the cell holds another type, so the tolerance applies only where
        // both sides are doubles. An integer 3 against a double 3.0 falls through to the exact
        // comparison and counts as different.
        const double* x = std::get_if<double>(&a[i]);
        const double* y = std::get_if<double>(&b[i]);
        // The tolerance is relative above 1 and absolute below it: a sum of 2,000,000 may differ
        // by 0.002, and a value of 0.5 by 1e-9.
        if (x && y ? std::abs(*x - *y) > 1e-9 * std::max(1.0, std::abs(*x)) : a[i] != b[i])
            return false;
    }
    return true;
}

// Holds one connection per backend, ready before the test body runs.
class Backends : public ::testing::Test {
protected:
    // A comparison needs both databases, so one missing backend skips the test. GoogleTest does
    // not run the body after a skip in SetUp, which is why the body can index both connections
    // without checking.
    void SetUp() override {
        for (const char* backend : testdb::kBackends) {
            QString whyNot;
            const auto context = testdb::demoContext(QString::fromLatin1(backend), &whyNot);
            if (!context)
                GTEST_SKIP() << whyNot.toStdString();
            auto conn = std::make_unique<appserver::SDCOMConnection>();
            // Both connections get the same server name, so the context is the one thing in which
            // they differ.
            conn->SetServerName(QStringLiteral("QNmVosel.QNmVoselDmr"));
            conn->SetConnectionContext(*context);
            conns_.push_back(std::move(conn));
        }
    }

    // In the order of testdb::kBackends: index 0 is SQLite and index 1 is PostgreSQL. The test
    // relies on these positions, so reordering that array would swap the labels in its messages.
    std::vector<std::unique_ptr<appserver::SDCOMConnection>> conns_;
};

// Fetches each case from both backends, then compares the columns and after them the rows. A
// failed ASSERT ends the whole test, so the cases after it are not run; a failed EXPECT on a
// column lets the comparison go on.
TEST_F(Backends, GiveTheSameRowsForTheSameStatement) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        data::TParams params;
        if (c.sql.isEmpty()) {
            for (const auto& [name, value] : c.values)
                params.CreateParam(QString::fromLatin1(name)).SetValue(value);
        } else {
            // Parsing comes first because ParamByName looks up the parameters that the text names.
            // Statements made of literals have an empty values list, and the loop does nothing for
            // them.
            params.ParseSQL(c.sql);
            for (const auto& [name, value] : c.values)
                params.ParamByName(QString::fromLatin1(name)).SetValue(value);
        }
        // New sinks for each case, so rows of an earlier statement cannot mix with these.
        RecordingSink sqlite, postgres;
        // Both fetches get the same statement and the same parameter object, so a difference in
        // the result comes from the backend side.
        conns_[0]->fetch(QString::fromLatin1(c.provider), c.sql, params, sqlite);
        conns_[1]->fetch(QString::fromLatin1(c.provider), c.sql, params, postgres);

        // The loop below indexes both lists by the SQLite count, so unequal counts must stop the
        // test here.
        ASSERT_EQ(sqlite.columnInfo.size(), postgres.columnInfo.size());
        for (std::size_t i = 0; i < sqlite.columnInfo.size(); ++i) {
            SCOPED_TRACE(sqlite.columnInfo[i].name.toStdString());
            // PostgreSQL folds unquoted identifiers to lower case, so names are compared without
            // regard to case.
            EXPECT_EQ(sqlite.columnInfo[i].name.toUpper(), postgres.columnInfo[i].name.toUpper());
            EXPECT_EQ(sqlite.columnInfo[i].type, postgres.columnInfo[i].type);
            EXPECT_EQ(sqlite.columnInfo[i].size, postgres.columnInfo[i].size);
        }
        // Without a complete order each database may return the rows as it likes. Sorting both
        // sides cell by cell from the left compares them as collections in which duplicates still
        // count.
        if (!c.ordered) {
            std::sort(sqlite.rows.begin(), sqlite.rows.end());
            std::sort(postgres.rows.begin(), postgres.rows.end());
        }
        // Guards the indexing of postgres.rows in the loop, and reports a missing or extra row as
        // a count instead of as a shifted mismatch.
        ASSERT_EQ(sqlite.rows.size(), postgres.rows.size());
        for (std::size_t r = 0; r < sqlite.rows.size(); ++r)
            ASSERT_TRUE(sameRow(sqlite.rows[r], postgres.rows[r]))
                << "row " << r << ": " << ::testing::PrintToString(sqlite.rows[r]) << " against "
                << ::testing::PrintToString(postgres.rows[r]);
    }
}

} // namespace
