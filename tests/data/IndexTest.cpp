/*
 * Checks the order an index gives to a client dataset's records. An index definition is added to
 * the dataset and chosen by name, or a list of fields is given directly; walking the records then
 * shows the order. The tests cover descending and case-insensitive fields, records posted or
 * edited while an index is in use, refused indexes, and an index chosen before opening.
 */
#include "TestData.h"
#include "data/ClientDataSet.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace data;
using testdata::appendRecord;
using testdata::column;

namespace {

// Lines of a grouping: a text key, a concept type and a concept code.
void fillLines(TClientDataSet& ds) {
    ds.FieldDefs().Add(QStringLiteral("KEY"), FieldType::String, 6);
    ds.FieldDefs().Add(QStringLiteral("TIP_CONC"), FieldType::String, 1);
    ds.FieldDefs().Add(QStringLiteral("COD_CONC"), FieldType::SmallInt);
    ds.CreateDataSet();
    const struct {
        const char* key;
        const char* tip;
        int cod;
    } lines[] = {{"b", "E", 5}, {"A", "A", 1}, {"a", "I", 9}, {"B", "I", 2},
                 {"A", "E", 3}, {"a", "I", 4}, {"b ", "A", 7}};
    for (const auto& l : lines)
        appendRecord(ds, {QString::fromLatin1(l.key), QString::fromLatin1(l.tip), l.cod});
}

QStringList keys(TClientDataSet& ds) {
    QStringList out;
    for (ds.First(); !ds.Eof(); ds.Next())
        out << ds.FieldByName(QStringLiteral("KEY")).AsString().trimmed() +
                   ds.FieldByName(QStringLiteral("TIP_CONC")).AsString() +
                   ds.FieldByName(QStringLiteral("COD_CONC")).AsString();
    return out;
}

} // namespace

TEST(ClientDataSetIndex, OrdersByDescendingAndCaseInsensitiveFields) {
    struct Case {
        const char* name;
        // The members are, in order: name, key fields, options for the whole index, descending
        // fields and case-insensitive fields. The lists separate field names with semicolons.
        TIndexDef index;
        QStringList expected;
    } cases[] = {
        // The grouped reports: key without letter case, types I, E, A, then the
        // code; equal keys keep the order they were posted in.
        {"case-insensitive key, type descending",
         {QStringLiteral("IN_KEY"),
          QStringLiteral("KEY;TIP_CONC;COD_CONC"),
          ixCaseInsensitive,
          QStringLiteral("TIP_CONC"),
          {}},
         {"aI4", "aI9", "AE3", "AA1", "BI2", "bE5", "bA7"}},
        // Case-sensitive: upper case sorts before lower case (code point order);
        // "b " equals "b" because trailing blanks do not count.
        {"case-sensitive key",
         {QStringLiteral("IN_KEY"),
          QStringLiteral("KEY;TIP_CONC;COD_CONC"),
          {},
          QStringLiteral("TIP_CONC"),
          {}},
         {"AE3", "AA1", "BI2", "aI4", "aI9", "bE5", "bA7"}},
        {"every field descending",
         {QStringLiteral("IN_KEY"), QStringLiteral("COD_CONC"), ixDescending, {}, {}},
         {"aI9", "bA7", "bE5", "aI4", "AE3", "BI2", "AA1"}},
        {"case-insensitive fields by name",
         {QStringLiteral("IN_KEY"), QStringLiteral("KEY;COD_CONC"), {}, {}, QStringLiteral("key")},
         {"AA1", "AE3", "aI4", "aI9", "BI2", "bE5", "bA7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases reuse one index name, so each gets a new dataset. Its records are posted
        // before the index is chosen, which therefore has to sort existing records.
        TClientDataSet ds;
        fillLines(ds);
        ds.IndexDefs().Add(c.index);
        // The definition is called IN_KEY; it is found whatever the letter case.
        ds.SetIndexName(QStringLiteral("in_key"));
        EXPECT_EQ(keys(ds), c.expected);
    }
}

TEST(ClientDataSetIndex, PostedRecordsTakeTheirPlaceByKey) {
    TClientDataSet ds(QStringLiteral("Cds"));
    ds.FieldDefs().Add(QStringLiteral("KEY"), FieldType::String, 6);
    ds.FieldDefs().Add(QStringLiteral("TIP_CONC"), FieldType::String, 1);
    ds.FieldDefs().Add(QStringLiteral("COD_CONC"), FieldType::SmallInt);
    ds.CreateDataSet();
    // Indexed while empty, as the report command does before grouping.
    ds.IndexDefs().Add({QStringLiteral("IN"),
                        QStringLiteral("KEY;TIP_CONC;COD_CONC"),
                        {},
                        QStringLiteral("TIP_CONC"),
                        {}});
    ds.SetIndexName(QStringLiteral("IN"));
    // A goes before C, and B between them, so a posted record is not simply the last one; the
    // cursor has to follow it to its place.
    for (const char* k : {"C", "A", "B"}) {
        appendRecord(ds, {QString::fromLatin1(k), QStringLiteral("I"), 1});
        EXPECT_EQ(ds.FieldByName(QStringLiteral("KEY")).AsString(), QString::fromLatin1(k))
            << "the posted record is current";
    }
    EXPECT_EQ(column(ds, QStringLiteral("KEY")), (QStringList{"A", "B", "C"}));

    // An edit of a key field moves the record, and the cursor with it.
    ds.First();
    ds.Edit();
    ds.FieldByName(QStringLiteral("KEY")).SetAsString(QStringLiteral("D"));
    ds.Post();
    // D sorts after B and C, so the record that was first becomes the third.
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("KEY")).AsString(), QStringLiteral("D"));
    EXPECT_EQ(column(ds, QStringLiteral("KEY")), (QStringList{"B", "C", "D"}));

    // Changing the order keeps the current record.
    ds.SetRecNo(2); // "C"
    ds.SetIndexFieldNames(QString());
    EXPECT_EQ(ds.FieldByName(QStringLiteral("KEY")).AsString(), QStringLiteral("C"));
    // The records were posted as C, A, B; the edit turned A into D without changing its place in
    // that order.
    EXPECT_EQ(column(ds, QStringLiteral("KEY")), (QStringList{"C", "D", "B"}))
        << "back to the order of insertion";

    EXPECT_THROW(ds.SetIndexName(QStringLiteral("NOPE")), rtl::Exception);
    // One unknown name refuses the whole list, although KEY exists.
    EXPECT_THROW(ds.SetIndexFieldNames(QStringLiteral("KEY;NOPE")), rtl::Exception);
    EXPECT_EQ(column(ds, QStringLiteral("KEY")), (QStringList{"C", "D", "B"}))
        << "a refused index leaves the order as it was";

    // Clearing the definitions drops the index in use.
    ds.SetIndexName(QStringLiteral("IN"));
    ds.IndexDefs().Clear();
    EXPECT_EQ(ds.IndexName(), QString());
    EXPECT_EQ(column(ds, QStringLiteral("KEY")), (QStringList{"C", "D", "B"}));
}

TEST(ClientDataSetIndex, IndexChosenWhileClosedAppliesAtOpen) {
    TClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("N"), FieldType::Integer);
    // A plain list of fields needs no index definition. It is set before there are records and
    // stays in force through CreateDataSet, so 3, 1, 2 read back as 1, 2, 3.
    ds.SetIndexFieldNames(QStringLiteral("N"));
    ds.CreateDataSet();
    for (int n : {3, 1, 2})
        appendRecord(ds, {n});
    EXPECT_EQ(column(ds, QStringLiteral("N")), (QStringList{"1", "2", "3"}));
}
