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

QString line(TClientDataSet& ds) {
    return ds.FieldByName(QStringLiteral("KEY")).AsString().trimmed() +
           ds.FieldByName(QStringLiteral("TIP_CONC")).AsString() +
           ds.FieldByName(QStringLiteral("COD_CONC")).AsString();
}

QStringList keys(TClientDataSet& ds) {
    QStringList out;
    for (ds.First(); !ds.Eof(); ds.Next())
        out << line(ds);
    return out;
}

} // namespace

TEST(ClientDataSetIndex, OrdersByDescendingAndCaseInsensitiveFields) {
    struct Case {
        const char* name;
        TIndexDef index;
        QStringList expected;
    } cases[] = {
        // The grouped reports: key without letter case, types I, E, A, then the
        // code. Keys that differ only in case ("A", "a") are two keys to the
        // report's group break: each keeps its records together, in code-point
        // order, instead of alternating with the other's.
        {"case-insensitive key, type descending",
         {QStringLiteral("IN_KEY"),
          QStringLiteral("KEY;TIP_CONC;COD_CONC"),
          ixCaseInsensitive,
          QStringLiteral("TIP_CONC"),
          {}},
         {"AE3", "AA1", "aI4", "aI9", "BI2", "bE5", "bA7"}},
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
        TClientDataSet ds;
        fillLines(ds);
        ds.IndexDefs().Add(c.index);
        ds.SetIndexName(QStringLiteral("in_key"));
        EXPECT_EQ(keys(ds), c.expected);
    }
}

TEST(ClientDataSetIndex, SearchesAndFiltersOnACaseInsensitiveKeyTellCaseTwinsApartOnlyWhenAsked) {
    // The index orders "A" and "a" apart within their letter; searches and
    // filters that narrow by its leading fields must still find every record
    // they match, exactly or without letter case.
    TClientDataSet ds;
    fillLines(ds);
    ds.IndexDefs().Add({QStringLiteral("IN_KEY"),
                        QStringLiteral("KEY;TIP_CONC;COD_CONC"),
                        ixCaseInsensitive,
                        QStringLiteral("TIP_CONC"),
                        {}});
    ds.SetIndexName(QStringLiteral("IN_KEY"));
    struct Search {
        const char* what;
        QString key;
        int cod;
        TLocateOptions options;
        const char* found; // "" when none
    };
    const Search searches[] = {
        {"exact, lower case", QStringLiteral("a"), 9, {}, "aI9"},
        {"exact, upper case", QStringLiteral("A"), 1, {}, "AA1"},
        {"exact, other case has it", QStringLiteral("A"), 9, {}, ""},
        {"without case", QStringLiteral("A"), 9, loCaseInsensitive, "aI9"},
        {"trailing blank", QStringLiteral("b "), 7, {}, "bA7"},
    };
    for (const Search& c : searches) {
        SCOPED_TRACE(c.what);
        const bool found = ds.Locate(QStringLiteral("KEY;COD_CONC"), {c.key, c.cod}, c.options);
        EXPECT_EQ(found ? line(ds) : QString(), QString::fromLatin1(c.found));
    }
    struct Filter {
        const char* what;
        const char* text;
        TFilterOptions options;
        QStringList expected;
    };
    const Filter filters[] = {
        {"exact key", "KEY = 'a'", {}, {"aI4", "aI9"}},
        {"exact key and type", "(KEY = 'A') AND (TIP_CONC = 'E')", {}, {"AE3"}},
        {"key without case", "KEY = 'A'", foCaseInsensitive, {"AE3", "AA1", "aI4", "aI9"}},
    };
    for (const Filter& c : filters) {
        SCOPED_TRACE(c.what);
        ds.SetFilterOptions(c.options);
        ds.SetFilter(QString::fromLatin1(c.text));
        ds.SetFiltered(true);
        EXPECT_EQ(keys(ds), c.expected);
        ds.SetFiltered(false);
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
