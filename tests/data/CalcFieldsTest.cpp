/*
 * Tests when calculated fields are computed and what observers of a data set are told. The
 * fixture's handler runs while the data set temporarily presents the record being computed, and it
 * counts its runs, so the tests can tell a cached value from a computed one. Tests reset the
 * counter after filling the data set, because adding records computes too. The last test uses no
 * calculated field and logs the change notices step by step.
 */
#include "TestData.h"
#include "data/ClientDataSet.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <utility>

using namespace data;

namespace {

// A data set of `rows` employee codes with a calculated name that counts its
// computations and checks that the data set shows the record being computed.
class CalcFieldsTest : public ::testing::Test {
protected:
    // Defines the fields but does not create the data set: fields cannot be added once it is open,
    // so each test opens it itself.
    void SetUp() override {
        TFieldDef code;
        code.Name = QStringLiteral("COD_EMPL");
        code.DataType = FieldType::Float;
        ds.AddField(code);
        TFieldDef name;
        name.Name = QStringLiteral("DtfNmbEmple");
        name.DataType = FieldType::String;
        // Short enough to cut the text: "name-50-long" has twelve characters and is stored as
        // "name-50-".
        name.Size = 8;
        name.Calculated = true;
        ds.AddField(name);
        ds.OnCalcFields = [this](TDataSet& d) {
            ++computed;
            EXPECT_EQ(d.State(), TDataSetState::dsCalcFields);
            const double empl = d.FieldByName(QStringLiteral("COD_EMPL")).AsFloat();
            // Holds because the tests that use this handler number their records from 1, so the
            // code equals the record number. Records added in another order would fail here.
            EXPECT_EQ(d.RecNo(), int(empl)) << "RecNo reports the record being computed";
            d.FieldByName(QStringLiteral("DtfNmbEmple"))
                .SetAsString(QStringLiteral("name-%1-long").arg(empl));
        };
    }

    TClientDataSet ds{QStringLiteral("QryPreno")};
    int computed = 0;
};

} // namespace

TEST_F(CalcFieldsTest, AWalkComputesEachRecordItVisits) {
    ds.CreateDataSet();
    for (int i = 1; i <= 50; ++i)
        testdata::appendRecord(ds, {double(i)});
    // Drops the computations made while appending, leaving those of the walk.
    computed = 0;
    QStringList names;
    for (ds.First(); !ds.Eof(); ds.Next())
        names << ds.FieldByName(QStringLiteral("DtfNmbEmple")).AsString();
    EXPECT_EQ(computed, 50) << "reading the field again on the same record computes nothing";
    EXPECT_EQ(names.front(), QStringLiteral("name-1-l")) << "cut to the field's size";
    EXPECT_EQ(names.back(), QStringLiteral("name-50-"));
}

TEST_F(CalcFieldsTest, AViewReadsOnlyTheRecordsItShows) {
    ds.CreateDataSet();
    // Far more records than are read below, so that a computation over the whole set would stand
    // out in the count.
    for (int i = 1; i <= 20000; ++i)
        testdata::appendRecord(ds, {double(i)});
    ds.SetRecNo(7);
    computed = 0;
    const TField& name = ds.FieldByName(QStringLiteral("DtfNmbEmple"));
    for (int pass = 0; pass < 3; ++pass) {
        // From 500 on the name fills all eight characters, so nothing of "-long" is left. The
        // three passes make 90 reads.
        for (int r = 500; r < 530; ++r)
            EXPECT_EQ(ds.RecordValue(r, name).toString(), QStringLiteral("name-%1").arg(r));
    }
    EXPECT_EQ(computed, 30) << "30 rows shown, 30 computed, repaints served from the cache";
    EXPECT_EQ(ds.RecNo(), 7) << "the cursor did not move";
    EXPECT_EQ(ds.FieldByName(QStringLiteral("COD_EMPL")).AsFloat(), 7.0);
    EXPECT_EQ(ds.RecordValue(600, ds.FieldByName(QStringLiteral("COD_EMPL"))).toDouble(), 600.0);
    // Record numbers run from 1 to the record count, so 20001 is the first one out of range.
    EXPECT_THROW(ds.RecordValue(20001, name), rtl::Exception);

    // A record that changes is computed again when next shown.
    ds.SetRecNo(500);
    computed = 0;
    ds.Edit();
    // Writes the value the record already has. The post still discards the cached result.
    ds.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(500);
    ds.Post();
    EXPECT_EQ(computed, 1) << "the posted record is current again";
}

TEST_F(CalcFieldsTest, AFailingComputationLeavesTheValueEmpty) {
    ds.CreateDataSet();
    for (int i = 1; i <= 3; ++i)
        testdata::appendRecord(ds, {double(i)});
    // Replaces the counting handler after the records are in, so the failure happens during
    // navigation and not while appending.
    ds.OnCalcFields = [](TDataSet& d) {
        if (d.FieldByName(QStringLiteral("COD_EMPL")).AsFloat() == 2)
            throw rtl::Exception(QStringLiteral("server down"));
        d.FieldByName(QStringLiteral("DtfNmbEmple")).SetAsString(QStringLiteral("ok"));
    };
    ds.First();
    // The cursor reaches record 2 before the computation throws and it stays there. The state
    // returns to browse, so the next move works normally.
    EXPECT_THROW(ds.Next(), rtl::Exception);
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("DtfNmbEmple")).IsNull());
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    ds.Next();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DtfNmbEmple")).AsString(), QStringLiteral("ok"));
    // Writing a stored field while computing is refused.
    ds.OnCalcFields = [](TDataSet& d) {
        // A handler may write calculated fields only. Changing a stored one would alter data as a
        // side effect of showing it.
        d.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(1);
    };
    EXPECT_THROW(ds.First(), rtl::Exception);
}

// Notices come in pairs around a change, "about to" before and the result after, followed by the
// new cursor position. Record numbers start at 1, and notices about the whole set carry 0.
TEST(DataSetObserver, IsToldOfEveryChangeInOrder) {
    TClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("K"), FieldType::Integer);
    // With an index on K, a record's position follows from its key, so posting can place or move
    // it.
    ds.SetIndexFieldNames(QStringLiteral("K"));
    std::vector<std::pair<DataSetChange::Kind, int>> log;
    const int id =
        ds.AddObserver([&](const DataSetChange& c) { log.emplace_back(c.kind, c.recNo); });
    using C = DataSetChange;
    // Empties the log after comparing, so each step lists just its own notices.
    auto expect = [&](std::vector<std::pair<C::Kind, int>> expected, const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(log, expected);
        log.clear();
    };
    ds.CreateDataSet();
    expect({{C::AboutToReset, 0}, {C::Reset, 0}, {C::Scrolled, 0}}, "open");
    testdata::appendRecord(ds, {20});
    // Key 10 sorts before 20, so this record also goes in at position 1.
    testdata::appendRecord(ds, {10});
    expect({{C::AboutToInsert, 1},
            {C::Inserted, 1},
            {C::Scrolled, 1},
            {C::AboutToInsert, 1},
            {C::Inserted, 1},
            {C::Scrolled, 1}},
           "two posts, the second before the first by key");
    ds.Edit();
    // The current record is the one with key 10, at position 1. With key 30 it belongs after 20,
    // so it is taken out of 1 and put in at 2.
    ds.FieldByName(QStringLiteral("K")).SetAsInteger(30);
    ds.Post();
    expect({{C::AboutToRemove, 1},
            {C::Removed, 1},
            {C::AboutToInsert, 2},
            {C::Inserted, 2},
            {C::Scrolled, 2}},
           "an edit of the key moves the record");
    ds.First();
    // Removes key 20 at position 1. Key 30 moves up into its place, hence the final notice for
    // record 1.
    ds.Delete();
    expect({{C::Scrolled, 1}, {C::AboutToRemove, 1}, {C::Removed, 1}, {C::Scrolled, 1}}, "delete");
    ds.RemoveObserver(id);
    // Closing happens after the observer is removed, so the log must stay empty.
    ds.Close();
    expect({}, "removed observer");
}
