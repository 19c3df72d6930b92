// The remote client data sets of the report reaching the demo database through
// the connection component, as the forms open them.

#include "TestDatabases.h"
#include "appserver/SDCOMConnection.h"
#include "data/Field.h"
#include "data/SClientDataSet.h"

#include <gtest/gtest.h>

namespace {

// Runs against the demo database of the backend named by the parameter. The connection is a
// member, so it outlives the data sets that point to it, which are local to the test bodies.
class DataSetThroughServer : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        QString whyNot;
        const auto context = testdb::demoContext(QString::fromLatin1(GetParam()), &whyNot);
        // A skip in SetUp keeps the test body from running, so the bodies can count on a
        // connection with a context.
        if (!context)
            GTEST_SKIP() << whyNot.toStdString();
        conn_.SetServerName(QStringLiteral("QNmVosel.QNmVoselDmr"));
        conn_.SetConnectionContext(*context);
    }
    appserver::SDCOMConnection conn_;
};

TEST_P(DataSetThroughServer, EmployeeLookupOpensWithTypedFields) {
    data::SClientDataSet q(QStringLiteral("QryEmple"));
    q.SetRemoteServer(&conn_);
    q.SetProviderName(QStringLiteral("DtsPEmple"));
    for (const char* line : {"SELECT COD_EMPL, NOM_EMPL, APE_EMPL", "FROM BI_EMPLE",
                             "WHERE COD_EMPR = :CODEMPR", "  AND COD_EMPL = :CODEMPL"})
        q.SQL().Add(QString::fromLatin1(line));
    // No parameter is created here, unlike in the next test: ParamByName looks up the names used
    // by the SQL above, so the text goes in first.
    q.ParamByName(QStringLiteral("CODEMPR")).SetAsSmallInt(1);
    // 41020000 + 3 * 137 = 41020411; the next test's 41020685 lies five steps of 137 above the
    // same base.
    q.ParamByName(QStringLiteral("CODEMPL")).SetAsFloat(41020000 + 3 * 137);
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    // The lower-case name checks that fields are found regardless of case.
    EXPECT_EQ(q.FieldByName(QStringLiteral("cod_empl")).DataType(), data::FieldType::Float);
    EXPECT_TRUE(q.FieldByName(QStringLiteral("NOM_EMPL")).FixedChar());
    // Both names fill their 25 characters: surname, blank, given name is 51.
    EXPECT_EQ(q.FieldByName(QStringLiteral("APE_EMPL")).AsString() + QLatin1Char(' ') +
                  q.FieldByName(QStringLiteral("NOM_EMPL")).AsString(),
              QStringLiteral("Fernández de Córdoba Ruiz María Auxiliadora Ángeles"));
}

// No SQL text is set, so the provider has to supply the query and takes just the parameters from
// here.
TEST_P(DataSetThroughServer, PensionFundLookupTakesParametersOnly) {
    data::SClientDataSet q(QStringLiteral("QryNmEntid"));
    q.SetRemoteServer(&conn_);
    q.SetProviderName(QStringLiteral("DtsPNmEntid"));
    q.Params()
        .CreateParam(QStringLiteral("PSM_COD_EMPR"), data::FieldType::SmallInt)
        .SetAsSmallInt(1);
    q.Params()
        .CreateParam(QStringLiteral("PFL_COD_EMPL"), data::FieldType::Float)
        .SetAsFloat(41020685);
    // The quote in the contract number would end a literal if the value were pasted into SQL text;
    // as a parameter it needs no doubling.
    q.Params()
        .CreateParam(QStringLiteral("PST_NRO_CONT"), data::FieldType::String)
        .SetAsString(QStringLiteral("D'ONOFRIO-05"));
    q.Params()
        .CreateParam(QStringLiteral("PST_TIP_ENTI"), data::FieldType::String)
        .SetAsString(QStringLiteral("AFP"));
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOM_ENTI")).AsString().trimmed(),
              QStringLiteral("PRIMA AFP"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("COD_SUCU")).AsInteger(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, DataSetThroughServer, ::testing::ValuesIn(testdb::kBackends),
                         testdb::backendName);

} // namespace
