// A connection keeps the statements it prepared and runs a text sent again
// without preparing it anew: every run must still see its own values, leave
// nothing behind for the next one, and survive the statement leaving the
// connection's keeping.

#include "RecordingSink.h"
#include "TestDatabases.h"
#include "appserver/SDCOMConnection.h"
#include "appserver/Sqlite.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

namespace {

const QString kServerName = QStringLiteral("QNmVosel.QNmVoselDmr");
const QString kProvider = QStringLiteral("DtsPTemporal");

data::TParams paramsFor(const QString& text, const rtl::Variant& value) {
    data::TParams params;
    params.ParseSQL(text);
    params.ParamByName(QStringLiteral("E")).SetValue(value);
    return params;
}

// Records the rows, and calls `onRow` with the row's number before each one.
class RowHook final : public data::RowSink {
public:
    std::function<void(int)> onRow;
    RecordingSink rows;

    void columns(const std::vector<data::ColumnInfo>& c) override { rows.columns(c); }
    void beginRow() override {
        onRow(int(rows.rows.size()));
        rows.beginRow();
    }
    void setNull(int c) override { rows.setNull(c); }
    void setInteger(int c, std::int64_t v) override { rows.setInteger(c, v); }
    void setFloat(int c, double v) override { rows.setFloat(c, v); }
    void setText(int c, const char* utf8, qsizetype n) override { rows.setText(c, utf8, n); }
    void setDateTime(int c, rtl::TDateTime v) override { rows.setDateTime(c, v); }
    void setBlob(int c, QByteArrayView b) override { rows.setBlob(c, b); }
    void endRow() override {}
};

class KeptStatement : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        QString whyNot;
        const auto context = testdb::demoContext(QString::fromLatin1(GetParam()), &whyNot);
        if (!context)
            GTEST_SKIP() << whyNot.toStdString();
        conn_.SetServerName(kServerName);
        conn_.SetConnectionContext(*context);
    }

    RecordingSink run(const QString& text, const data::TParams& params = {}) {
        RecordingSink sink;
        conn_.fetch(kProvider, text, params, sink);
        return sink;
    }

    // The employees of company `company`, by the same text each time.
    std::vector<Cell> companyOf(const rtl::Variant& company) {
        const QString text = QStringLiteral(
            "SELECT DISTINCT COD_EMPR FROM BI_EMPLE WHERE COD_EMPR = :E ORDER BY COD_EMPR");
        std::vector<Cell> out;
        for (const auto& row : run(text, paramsFor(text, company)).rows)
            out.push_back(row.at(0));
        return out;
    }

    appserver::SDCOMConnection conn_;
};

TEST_P(KeptStatement, TextSentAgainAnswersForTheNewValues) {
    // A kept statement that kept its old values, or its old rows, answers the
    // first company's rows for the second.
    for (int company : {1, 2, 1, 2}) {
        SCOPED_TRACE(company);
        EXPECT_EQ(companyOf(rtl::Variant(company)), std::vector<Cell>{Cell(std::int64_t(company))});
    }
}

TEST_P(KeptStatement, NullValueBetweenValuesSelectsNothingAndTheNextValueSelectsAgain) {
    // A null leaves the parameter's type to the server, a value brings its
    // own: a statement prepared for one must not serve the other wrongly.
    EXPECT_EQ(companyOf(rtl::Variant(1)).size(), 1u);
    EXPECT_TRUE(companyOf(rtl::Variant::null()).empty());
    EXPECT_EQ(companyOf(rtl::Variant(2)), std::vector<Cell>{Cell(std::int64_t(2))});
    EXPECT_TRUE(companyOf(rtl::Variant::null()).empty());
}

TEST_P(KeptStatement, RunStoppedByItsReaderLeavesTheTextReadyToRunWhole) {
    const QString text = QStringLiteral("SELECT COD_CONC FROM NM_CONCE WHERE COD_EMPR = :E "
                                        "ORDER BY COD_CONC");
    const std::size_t all = run(text, paramsFor(text, 1)).rows.size();
    ASSERT_GT(all, 3u);
    RowHook stopping;
    stopping.onRow = [](int row) {
        if (row == 2)
            throw rtl::Exception(QStringLiteral("lector detenido"));
    };
    EXPECT_THROW(conn_.fetch(kProvider, text, paramsFor(text, 1), stopping), rtl::Exception);
    // Rows left over from the stopped run, or a run that goes on where that
    // one stopped, would show here.
    const RecordingSink again = run(text, paramsFor(text, 1));
    ASSERT_EQ(again.rows.size(), all);
    EXPECT_EQ(again.rows.front().at(0), run(text, paramsFor(text, 1)).rows.front().at(0));
}

TEST_P(KeptStatement, MoreTextsThanTheConnectionKeepsEachRunAgain) {
    // Texts that leave the keeping make room for others; sent again, they are
    // prepared again under the same name or another, and answer as before.
    const auto textFor = [](int k) {
        return QStringLiteral("SELECT %1 + COUNT(*) * 0 AS K FROM GN_EMPRE WHERE COD_EMPR = :E")
            .arg(k);
    };
    for (int round = 0; round < 2; ++round) {
        for (int k = 0; k < 40; ++k) {
            SCOPED_TRACE(k);
            const RecordingSink sink = run(textFor(k), paramsFor(textFor(k), 1));
            ASSERT_EQ(sink.rows.size(), 1u);
            EXPECT_EQ(sink.rows[0].at(0), Cell(std::int64_t(k)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, KeptStatement, ::testing::ValuesIn(testdb::kBackends),
                         testdb::backendName);

TEST(KeptStatementSqlite, StoppedRunHoldsNoReadThatKeepsWritersOut) {
    // A statement left unreset after its reader stopped keeps the database
    // file locked for reading: another program could not write to it until
    // the same text ran again.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("kept.sqlite"));
    appserver::sqlite::Database writer(path, appserver::sqlite::Database::Mode::ReadWriteCreate);
    writer.exec("CREATE TABLE T (X INTEGER); INSERT INTO T VALUES (1), (2), (3)");

    appserver::SDCOMConnection conn;
    conn.SetServerName(kServerName);
    conn.SetConnectionContext({QStringLiteral("sqlite"), path, {}, {}, {}});
    RowHook stopping;
    stopping.onRow = [](int row) {
        if (row == 1)
            throw rtl::Exception(QStringLiteral("lector detenido"));
    };
    EXPECT_THROW(conn.fetch(kProvider, QStringLiteral("SELECT X FROM T"), {}, stopping),
                 rtl::Exception);
    EXPECT_NO_THROW(writer.exec("BEGIN IMMEDIATE; INSERT INTO T VALUES (4); COMMIT"));
}

// SQLite alone: a PostgreSQL session answers one statement at a time.
TEST(KeptStatementSqlite, TextRunFromInsideItsOwnRunGetsAllItsRows) {
    // A reader that sends the same text again while the first run still
    // delivers rows: one statement stepped by both runs would give each a
    // part of the rows.
    QString whyNot;
    const auto context = testdb::demoContext(QStringLiteral("sqlite"), &whyNot);
    ASSERT_TRUE(context) << whyNot.toStdString();
    appserver::SDCOMConnection conn;
    conn.SetServerName(kServerName);
    conn.SetConnectionContext(*context);
    const auto run = [&](const QString& text, const data::TParams& params) {
        RecordingSink sink;
        conn.fetch(kProvider, text, params, sink);
        return sink;
    };
    const QString text = QStringLiteral("SELECT COD_CONC FROM NM_CONCE WHERE COD_EMPR = :E "
                                        "ORDER BY COD_CONC");
    const std::size_t all = run(text, paramsFor(text, 1)).rows.size();
    std::size_t inner = 0;
    RowHook outer;
    outer.onRow = [&](int row) {
        if (row == 1)
            inner = run(text, paramsFor(text, 1)).rows.size();
    };
    conn.fetch(kProvider, text, paramsFor(text, 1), outer);
    EXPECT_EQ(outer.rows.rows.size(), all);
    EXPECT_EQ(inner, all);
}

} // namespace
