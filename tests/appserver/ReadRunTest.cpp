// A run of statements may share one read of the database (data::ReadRun).
// Whatever ends that read must let another program write at once and leave
// the next statement reading afresh; and a run must answer exactly what its
// statements answer alone.

#include "data/ReadRun.h"

#include "TestDatabases.h"
#include "appserver/SDCOMConnection.h"
#include "appserver/Sqlite.h"
#include "data/SClientDataSet.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

const QString kServerName = u"QNmVosel.QNmVoselDmr"_s;

// A payroll file of the test's own, and another program that writes to it.
class ReadRunSqlite : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(u"run.sqlite"_s);
        writer.emplace(path, appserver::sqlite::Database::Mode::ReadWriteCreate);
        writer->exec("CREATE TABLE GN_EMPRE (COD_EMPR SMALLINT); CREATE TABLE T (X INTEGER); "
                     "INSERT INTO T VALUES (1), (2)");
        conn.SetServerName(kServerName);
        conn.SetConnectionContext({u"sqlite"_s, path, {}, {}, {}});
        q.SetRemoteServer(&conn);
        q.SetProviderName(u"DtsPTemporal"_s);
    }

    // The rows of T as the module reads them now.
    int rows() {
        q.Close();
        q.SetCommandText(u"SELECT X FROM T"_s);
        q.Open();
        return q.RecordCount();
    }

    // Whether the other program writes a row at once: its commit fails,
    // rather than waiting, while the module holds a read of the file.
    bool writes() {
        try {
            writer->exec("BEGIN IMMEDIATE; INSERT INTO T VALUES (0); COMMIT");
            return true;
        } catch (const rtl::Exception&) {
            sqlite3_exec(writer->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }

    QTemporaryDir dir;
    std::optional<appserver::sqlite::Database> writer;
    appserver::SDCOMConnection conn;
    data::SClientDataSet q{u"QryTemporal"_s};
};

TEST_F(ReadRunSqlite, WhatEndsARunsReadLetsAnotherProgramWriteAtOnce) {
    struct Case {
        const char* why;
        std::function<void(data::ReadRun&)> end;
    };
    const Case cases[] = {
        {"a pause, as before the window handles its messages",
         [](data::ReadRun& run) {
             run.pause();
         }},
        {"a statement the database refuses",
         [this](data::ReadRun&) {
             q.Close();
             q.SetCommandText(u"SELECT X FROM NO_TABLE"_s);
             EXPECT_THROW(q.Open(), rtl::Exception);
         }},
        // Not a measure of speed: the read must end at the first statement
        // that ends past its time, here well past it.
        {"a statement that ends past the read's time",
         [this](data::ReadRun&) {
             std::this_thread::sleep_for(std::chrono::milliseconds(20));
             rows();
         }},
        {"an expiry asked for between two statements, past the read's time",
         [](data::ReadRun& run) {
             std::this_thread::sleep_for(std::chrono::milliseconds(20));
             run.expire();
         }},
    };
    int written = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        data::ReadRun run(q);
        EXPECT_EQ(rows(), written);
        c.end(run);
        ASSERT_TRUE(writes());
        ++written;
        EXPECT_EQ(rows(), written) << "the run's next statement reads the row written";
    }
    {
        const data::ReadRun run(q);
        EXPECT_EQ(rows(), written);
    }
    EXPECT_TRUE(writes()) << "the run's end ends its read";
}

TEST_F(ReadRunSqlite, ARunOnAConnectionNotYetOpenSharesNothingAndEndsCleanly) {
    {
        const data::ReadRun run(q);
        EXPECT_EQ(rows(), 2) << "the statement connects, and reads on its own";
        EXPECT_TRUE(writes());
    }
    EXPECT_EQ(rows(), 3);
    EXPECT_TRUE(writes());
}

class ReadRunOnServer : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        QString whyNot;
        const auto context = testdb::demoContext(QString::fromLatin1(GetParam()), &whyNot);
        if (!context)
            GTEST_SKIP() << whyNot.toStdString();
        conn.SetServerName(kServerName);
        conn.SetConnectionContext(*context);
        conn.Open();
    }
    appserver::SDCOMConnection conn;
};

TEST_P(ReadRunOnServer, ARunAnswersWhatItsStatementsAnswerAlone) {
    // The pension fund of every contract that has one, looked up one after
    // another as the report does, alone and in a run paused now and then.
    data::SClientDataSet contracts(u"QryTemporal"_s);
    contracts.SetRemoteServer(&conn);
    contracts.SetProviderName(u"DtsPTemporal"_s);
    contracts.SetCommandText(u"SELECT DISTINCT COD_EMPL, NRO_CONT FROM NM_CUENT WHERE COD_EMPR = 1 "
                             "ORDER BY COD_EMPL, NRO_CONT"_s);
    contracts.Open();
    ASSERT_GT(contracts.RecordCount(), 3);
    data::SClientDataSet entity(u"QryNmEntid"_s);
    entity.SetRemoteServer(&conn);
    entity.SetProviderName(u"DtsPNmEntid"_s);
    for (const char16_t* name :
         {u"PSM_COD_EMPR", u"PFL_COD_EMPL", u"PST_NRO_CONT", u"PST_TIP_ENTI"})
        entity.Params().CreateParam(QString::fromUtf16(name), data::FieldType::Unknown,
                                    data::ParamType::Input);
    const auto lookUp = [&](const std::function<void(int)>& between) {
        QStringList funds;
        int n = 0;
        for (contracts.First(); !contracts.Eof(); contracts.Next()) {
            between(n++);
            entity.Close();
            entity.ParamByName(u"PSM_COD_EMPR"_s).SetAsSmallInt(1);
            entity.ParamByName(u"PFL_COD_EMPL"_s)
                .SetAsFloat(contracts.FieldByName(u"COD_EMPL"_s).AsFloat());
            entity.ParamByName(u"PST_NRO_CONT"_s)
                .SetAsString(contracts.FieldByName(u"NRO_CONT"_s).AsString());
            entity.ParamByName(u"PST_TIP_ENTI"_s).SetAsString(u"afp"_s);
            entity.Open();
            funds << (entity.IsEmpty() ? u"-"_s
                                       : entity.FieldByName(u"NOM_ENTI"_s).AsString().trimmed());
        }
        return funds;
    };
    const QStringList alone = lookUp([](int) {});
    ASSERT_FALSE(alone.filter(u"-"_s).size() == alone.size()) << "some contract has a fund";
    data::ReadRun run(entity);
    EXPECT_EQ(lookUp([&](int n) {
                  if (n % 3 == 2)
                      run.pause();
              }),
              alone);
}

INSTANTIATE_TEST_SUITE_P(Backends, ReadRunOnServer, ::testing::ValuesIn(testdb::kBackends),
                         testdb::backendName);

} // namespace
