/*
 * Checks the helper that assigns values to a data set's parameters by position and opens it, or
 * only returns to the first row when it is already open with equal values. A fake server records
 * each request, so the tests tell a reopen from a reuse by the number of calls and read the
 * parameters that were sent. The comparison behind "equal values" is also tested alone, on a data
 * set that is never opened.
 */
#include "shared/AbrirConsulta.h"

#include "FakeRemoteServer.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace data;
using UGnLibre::AbrirConsulta;
using UGnLibre::ParametrosIguales;

namespace {

// QryNmParco-like lookup: one declared input parameter per position, rows
// chosen by the company code.
class AbrirConsultaTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.setHandler(QStringLiteral("DtsPNmParco"), [](const QString&, const TParams& p) {
            FakeTable t;
            t.columns = {{QStringLiteral("COD_EMPR"), FieldType::SmallInt, 0}};
            // Two rows let a test move off the first one; code 99 gives an open data set with
            // none.
            if (p[0].AsInteger() != 99)
                t.rows = {{p[0].AsInteger()}, {p[0].AsInteger()}};
            return t;
        });
        q.SetRemoteServer(&server);
        q.SetProviderName(QStringLiteral("DtsPNmParco"));
        // Setting the text creates one parameter for each :name, so Params()[0] can be configured
        // only after this line.
        q.SetCommandText(QStringLiteral("SELECT * FROM NM_PARCO WHERE COD_EMPR = :PCODEMPR"));
        q.Params()[0].SetDataType(FieldType::SmallInt);
        q.Params()[0].SetKind(ParamType::Input);
        // A reopen closes the data set first, so this count stays at 0 as long as the open data is
        // reused.
        q.AfterClose = [this](TDataSet&) {
            ++closes;
        };
    }

    // Declared before the data set that points to it, so it is destroyed after it.
    FakeRemoteServer server;
    SClientDataSet q{QStringLiteral("QryNmParco")};
    int closes = 0;
};

} // namespace

TEST_F(AbrirConsultaTest, SameValuesOnAnOpenDataSetOnlyMoveToTheFirstRow) {
    AbrirConsulta(q, {1});
    // Leaves the first row, so that RecNo 1 below proves the second call moved back.
    q.Next();
    AbrirConsulta(q, {rtl::Variant::fromSmallInt(1)}); // equal as variants
    EXPECT_EQ(server.calls.size(), 1u);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(q.RecNo(), 1);

    // A different value closes the data set and asks the server again: one more call and one
    // close.
    AbrirConsulta(q, {2});
    EXPECT_EQ(server.calls.size(), 2u);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(server.calls.back().params[0].AsInteger(), 2);
}

TEST_F(AbrirConsultaTest, AnEmptyListReopens) {
    AbrirConsulta(q, {1});
    // With nothing to compare, the list does not count as equal, so the query runs again with the
    // value it already has.
    AbrirConsulta(q, {});
    EXPECT_EQ(server.calls.size(), 2u);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(server.calls.back().params[0].AsInteger(), 1) << "the parameter kept its value";
}

TEST_F(AbrirConsultaTest, AnInputParameterWithoutValueRefusesTheOpen) {
    try {
        AbrirConsulta(q, {rtl::Variant::null()});
        FAIL() << "no exception";
    } catch (const rtl::Exception& e) {
        // The message counts parameters from 1, so Params()[0] is reported as number 1, along with
        // the data set's name.
        EXPECT_EQ(e.message(),
                  QStringLiteral("No se ha asignado el parámetro 1 de la consulta QryNmParco"));
    }
    EXPECT_FALSE(q.Active());
    EXPECT_TRUE(server.calls.empty());
}

TEST_F(AbrirConsultaTest, ANullValueLaterKeepsTheEarlierValueAndReopens) {
    AbrirConsulta(q, {5});
    // Null does not match the stored 5, which forces the reopen, but it is not assigned either, so
    // the server receives 5 again.
    AbrirConsulta(q, {rtl::Variant::null()});
    EXPECT_EQ(server.calls.size(), 2u);
    EXPECT_EQ(server.calls.back().params[0].AsInteger(), 5);
    EXPECT_TRUE(q.Active());
}

TEST_F(AbrirConsultaTest, AnOpenWithoutRowsStaysAsTheOpenLeftIt) {
    AbrirConsulta(q, {99});
    EXPECT_TRUE(q.Active());
    EXPECT_TRUE(q.IsEmpty());
    // Record numbers start at 1; 0 means there is no current row.
    EXPECT_EQ(q.RecNo(), 0);
}

TEST_F(AbrirConsultaTest, AValuePastTheLastParameterIsRefused) {
    // The text declares one parameter, so the second value has no place to go, and the call throws
    // before anything is opened.
    EXPECT_THROW(AbrirConsulta(q, {1, 2}), rtl::Exception);
    EXPECT_FALSE(q.Active());
}

TEST(AbrirConsultaAssign, TakesTheDeclaredTypeElseTheValuesOwn) {
    // A declared type converts the value: 3 for a Float is held as a Double. An undeclared
    // parameter takes its type from the value, so a text makes it a String. The Boolean case shows
    // a declared type giving way to the value's own, SmallInt.
    struct Case {
        const char* name;
        FieldType declared;
        rtl::Variant value;
        FieldType type;    // the parameter's data type afterwards
        rtl::VarType held; // the type of its value
    } cases[] = {
        {"integer for a float", FieldType::Float, rtl::Variant(3), FieldType::Float,
         rtl::VarType::Double},
        {"number for a string", FieldType::String, rtl::Variant(45.0), FieldType::String,
         rtl::VarType::UString},
        {"float for a small integer", FieldType::SmallInt, rtl::Variant(7.0), FieldType::SmallInt,
         rtl::VarType::SmallInt},
        {"date for a date-time", FieldType::DateTime, rtl::Variant(rtl::TDateTime(45000.5)),
         FieldType::DateTime, rtl::VarType::Date},
        {"text for an undeclared one", FieldType::Unknown, rtl::Variant(QStringLiteral("A'1")),
         FieldType::String, rtl::VarType::UString},
        {"date for an undeclared one", FieldType::Unknown, rtl::Variant(rtl::TDateTime(45000)),
         FieldType::DateTime, rtl::VarType::Date},
        {"small integer for a Boolean", FieldType::Boolean, rtl::Variant::fromSmallInt(1),
         FieldType::SmallInt, rtl::VarType::SmallInt},
        {"64-bit integer kept as it is", FieldType::Unknown, rtl::Variant(std::int64_t(1) << 40),
         FieldType::LargeInt, rtl::VarType::Int64},
    };
    FakeRemoteServer server;
    server.setTable(QStringLiteral("P"),
                    FakeTable{{{QStringLiteral("X"), FieldType::Integer, 0}}, {}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new data set for each case, so no type, value or open state carries over from the one
        // before.
        SClientDataSet q(QStringLiteral("Q"));
        q.SetRemoteServer(&server);
        q.SetProviderName(QStringLiteral("P"));
        q.SetCommandText(QStringLiteral("SELECT :P1"));
        q.Params()[0].SetDataType(c.declared);
        AbrirConsulta(q, {c.value});
        EXPECT_EQ(q.Params()[0].DataType(), c.type);
        EXPECT_EQ(q.Params()[0].Value().type(), c.held);
    }
}

TEST(AbrirConsultaAssign, AParameterThatIsNoInputIsNeverRefused) {
    FakeRemoteServer server;
    server.setTable(QStringLiteral("DtsPNmPropa"),
                    FakeTable{{{QStringLiteral("VAL_LIQU"), FieldType::Float, 0}}, {{1.5}}});
    SClientDataSet q(QStringLiteral("QryNmPropa"));
    q.SetRemoteServer(&server);
    q.SetProviderName(QStringLiteral("DtsPNmPropa"));
    q.SetCommandText(QStringLiteral("WHERE A = :PCODEMPR AND B = :FECINIC AND C = :PCODPROV"));
    q.Params()[0].SetKind(ParamType::Input);
    // PCODPROV was added by the text: undeclared, not an input.
    AbrirConsulta(q, {1, rtl::Variant(rtl::TDateTime(45000))});
    EXPECT_TRUE(q.Active());
    // The third parameter got no value, yet the open went through and sent it as null; an input
    // parameter in that state raises the error tested above.
    EXPECT_TRUE(server.calls.back().params[2].IsNull());
}

TEST(ParametrosIguales, ComparesEveryGivenValue) {
    SClientDataSet q;
    q.SetCommandText(QStringLiteral(":A :B"));
    q.Params()[0].SetAsInteger(1);
    q.Params()[1].SetAsString(QStringLiteral("x"));
    // Only the values given are compared, so {1} matches although the second parameter holds "x",
    // and 1.0 matches the integer 1. An empty list, a null, an empty value or one position too
    // many makes the result false.
    struct Case {
        const char* name;
        std::vector<rtl::Variant> values;
        bool equal;
    } cases[] = {
        {"empty list", {}, false},
        {"all equal", {1, u"x"}, true},
        {"a prefix", {1}, true},
        {"equal as numbers", {1.0}, true},
        {"one differs", {1, u"y"}, false},
        {"a null value", {rtl::Variant::null(), u"x"}, false},
        {"an empty value", {rtl::Variant(), u"x"}, false},
        {"past the last parameter", {1, u"x", 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParametrosIguales(q, c.values), c.equal);
    }
}
