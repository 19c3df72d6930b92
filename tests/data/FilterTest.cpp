/*
 * Sets filter texts on a TClientDataSet and checks which records stay visible. The fixture
 * rebuilds five lettered records before each of its tests, and ids() reads back the letters of the
 * visible ones. A test stores a text with SetFilter, switches it on with SetFiltered and compares
 * letters or counts, also after a refused text and after posted changes. The last test stands
 * outside the fixture: it fills two data sets with the same rows, gives one an index and expects
 * both to accept the same records.
 */
#include "../rtl/TestLocale.h"
#include "TestData.h"
#include "data/ClientDataSet.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <random>

using namespace data;
using testdata::appendRecord;
using testdata::column;

namespace {

// Lines of employees and contracts; ID names each line in the expectations.
class FilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings outlive the fixture object, so the previous ones are kept before the change
        // and put back in TearDown.
        saved = rtl::formatSettings();
        rtl::setFormatSettings(spanishSettings()); // dates read as day/month/year
        ds.FieldDefs().Add(QStringLiteral("ID"), FieldType::String, 2);
        ds.FieldDefs().Add(QStringLiteral("COD_EMPL"), FieldType::Float);
        ds.FieldDefs().Add(QStringLiteral("NRO_CONT"), FieldType::FixedChar, 12);
        ds.FieldDefs().Add(QStringLiteral("COD_CONC"), FieldType::SmallInt);
        ds.FieldDefs().Add(QStringLiteral("NOM"), FieldType::String, 20);
        ds.FieldDefs().Add(QStringLiteral("FEC"), FieldType::DateTime);
        ds.CreateDataSet();
        const rtl::Variant null = rtl::Variant::null();
        appendRecord(ds, {u"a", 10.0, u"A'1", 1, u"ana", rtl::TDateTime(45000)});
        appendRecord(ds, {u"b", 10.0, u"A'1         ", 2, u"ANA", rtl::TDateTime(45031)});
        appendRecord(ds, {u"c", 10.0, u"B", 3, null, rtl::TDateTime(45061)});
        appendRecord(ds, {u"d", 20.0, u"A'1", 4, u"luis", null});
        // The odd values serve single cases: 20.5 for a fraction, -1 for a signed literal, it's
        // for a doubled quote. Day 45000 is 15/03/2023.
        appendRecord(ds, {u"e", 20.5, u"X", -1, u"it's", rtl::TDateTime(45000)});
    }

    void TearDown() override { rtl::setFormatSettings(saved); }

    QStringList ids() { return column(ds, QStringLiteral("ID")); }

    rtl::FormatSettings saved;

    // The name matters: the refusal message checked below begins with it.
    TClientDataSet ds{QStringLiteral("CdsRptEstandar")};
};

} // namespace

TEST_F(FilterTest, SelectsTheRecordsTheExpressionAccepts) {
    struct Case {
        const char* filter;
        QStringList expected;
    } cases[] = {
        {"COD_EMPL = 10", {"a", "b", "c"}},
        // The grouping's filter: a doubled quote inside the literal, and the
        // fixed-width contract with trailing blanks still matches.
        {"(COD_EMPL = 10)  AND (NRO_CONT = 'A''1') ", {"a", "b"}},
        {"cod_empl = 20 and nro_cont = 'A''1'", {"d"}},
        {"COD_EMPL = 20.5", {"e"}},
        {"COD_CONC = -1", {"e"}},
        {"COD_CONC >= 2 AND COD_CONC < 4", {"b", "c"}},
        {"COD_CONC <= 1 OR COD_CONC > 3", {"a", "d", "e"}},
        {"NOT (COD_EMPL = 10) OR COD_CONC = 1", {"a", "d", "e"}},
        {"[NRO_CONT] <> 'A''1'", {"c", "e"}},
        {"NOM = 'it''s'", {"e"}},
        // Case-sensitive by default.
        {"NOM = 'ana'", {"a"}},
        // A null value satisfies no comparison, not even <>.
        {"NOM <> 'ana'", {"b", "d", "e"}},
        {"NOT (NOM = 'ana')", {"b", "c", "d", "e"}},
        // A string compared with a date field is read as a date.
        {"FEC >= '15/04/2023'", {"b", "c"}},
        {"ID > 'b' AND ID < 'e'", {"c", "d"}},
        {"((COD_EMPL = 10)) AND ((COD_CONC = 1) OR (COD_CONC = 3))", {"a", "c"}},
    };
    // Filtering is switched on before any text is set, so each SetFilter in the loop must select
    // its records at once.
    ds.SetFiltered(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        ds.SetFilter(QString::fromLatin1(c.filter));
        EXPECT_EQ(ids(), c.expected);
        EXPECT_EQ(ds.RecordCount(), c.expected.size());
    }
    // The same text now also takes b, whose NOM is ANA; in the table above it took a alone.
    ds.SetFilterOptions(foCaseInsensitive);
    ds.SetFilter(QStringLiteral("NOM = 'ana'"));
    EXPECT_EQ(ids(), (QStringList{"a", "b"}));
    // Switching off brings back all five records although the text stays set.
    ds.SetFiltered(false);
    EXPECT_EQ(ds.RecordCount(), 5);
}

TEST_F(FilterTest, RefusesATextItCannotReadAndSwitchesItselfOff) {
    const char* bad[] = {
        "COD_EMPL =",             // no value
        "COD_EMPL = 'abc'",       // text against a number
        "NRO_CONT = 5",           // number against text
        "NOPE = 1",               // unknown field
        "(COD_EMPL = 1",          // unbalanced
        "NRO_CONT = 'unfinished", // unterminated literal
        "COD_EMPL == 1",          // no such operator
        "COD_EMPL = 1 COD_CONC",  // trailing rubbish
        "FEC = 'no date'",        // a date field against a text that is no date
    };
    for (const char* f : bad) {
        SCOPED_TRACE(f);
        // The text is stored while filtering is off, so the exception is expected from
        // SetFiltered(true); SetFilter stands outside EXPECT_THROW.
        ds.SetFiltered(false);
        ds.SetFilter(QString::fromLatin1(f));
        EXPECT_THROW(ds.SetFiltered(true), rtl::Exception);
        // After a refusal the data set must be as before the call: not filtered, with all five
        // records visible.
        EXPECT_FALSE(ds.Filtered());
        EXPECT_EQ(ds.RecordCount(), 5);
    }
    ds.SetFilter(QStringLiteral("NOPE = 1"));
    try {
        ds.SetFiltered(true);
        // FAIL ends the test here, so a call that does not throw cannot pass unnoticed.
        FAIL() << "a filter naming a field the data set lacks was accepted";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("CdsRptEstandar: Field 'NOPE' not found"));
    }
}

TEST_F(FilterTest, PostedRecordsJoinOrLeaveTheFilteredRecords) {
    ds.SetFilter(QStringLiteral("COD_EMPL = 10"));
    ds.SetFiltered(true);
    appendRecord(ds, {u"f", 10.0, u"C", 9});
    // f satisfies the filter, so it stays visible and current after the post.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).AsString(), QStringLiteral("f"));
    appendRecord(ds, {u"g", 30.0, u"C", 9});
    EXPECT_EQ(ids(), (QStringList{"a", "b", "c", "f"})) << "g is stored but filtered out";
    ds.First();
    ds.Edit();
    // First has moved to a; with 99 it no longer satisfies COD_EMPL = 10, so Post must take it out
    // of the view.
    ds.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(99);
    ds.Post();
    EXPECT_EQ(ids(), (QStringList{"b", "c", "f"}));
    // Setting the same text again selects the same records and moves to the first.
    ds.Last();
    ds.SetFilter(QStringLiteral("COD_EMPL = 10"));
    // Last stood on f, the third visible record, so a 1 here proves that the cursor moved.
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_EQ(ids(), (QStringList{"b", "c", "f"}));
    ds.SetFiltered(false);
    // The five original records plus f and g: a, now 99, and g, with 30, were hidden but kept.
    EXPECT_EQ(ds.RecordCount(), 7);
}

// The filter on the leading fields of the current index narrows by key; it
// must accept exactly the records a plain scan accepts.
TEST(FilterByIndex, AcceptsWhatAScanAccepts) {
    auto build = [](TClientDataSet& ds) {
        ds.FieldDefs().Add(QStringLiteral("COD_EMPL"), FieldType::Float);
        ds.FieldDefs().Add(QStringLiteral("NRO_CONT"), FieldType::String, 12);
        ds.FieldDefs().Add(QStringLiteral("TIP_CONC"), FieldType::String, 1);
        ds.FieldDefs().Add(QStringLiteral("COD_CONC"), FieldType::SmallInt);
        ds.CreateDataSet();
        // The fixed seed gives both data sets the same rows. The draws stand in a braced list,
        // which is evaluated from left to right, so their order is fixed too.
        std::mt19937 rng(7);
        const char* contracts[] = {"1", "1a", "A'2", "a'2", "10"};
        const char* types[] = {"I", "E", "A"};
        for (int i = 0; i < 600; ++i) {
            appendRecord(ds, {double(rng() % 12), QString::fromLatin1(contracts[rng() % 5]),
                              QString::fromLatin1(types[rng() % 3]), int(rng() % 30)});
        }
    };
    TClientDataSet scanned, indexed;
    build(scanned);
    build(indexed);
    // The index compares letter case and runs TIP_CONC downwards. It is added after the rows, so
    // choosing it has to order 600 existing records.
    indexed.IndexDefs().Add({QStringLiteral("IndiceRpt"),
                             QStringLiteral("COD_EMPL;NRO_CONT;TIP_CONC;COD_CONC"),
                             {},
                             QStringLiteral("TIP_CONC"),
                             {}});
    indexed.SetIndexName(QStringLiteral("IndiceRpt"));
    auto rows = [](TClientDataSet& ds) {
        QStringList out;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            QString r;
            for (int f = 0; f < ds.FieldCount(); ++f)
                r += ds.Fields()[f].AsString() + QLatin1Char('|');
            out << r;
        }
        // The scanned set runs in insertion order and the indexed one in key order; sorting leaves
        // just the content to compare, duplicates included.
        out.sort();
        return out;
    };
    // The texts fix one, two or three leading index fields, name them out of index order, add a
    // range on a later field, or ask for employee 99 when the rows hold 0 to 11.
    const char* filters[] = {
        "(COD_EMPL = 3)  AND (NRO_CONT = 'A''2') ",
        "(COD_EMPL = 3) AND (NRO_CONT = 'a''2') AND (TIP_CONC = 'E')",
        "COD_EMPL = 11",
        "COD_EMPL = 4 AND COD_CONC > 10",
        "NRO_CONT = '1' AND COD_EMPL = 5",
        "COD_EMPL = 99",
    };
    // Without letter case, 'A''2' must also accept a'2, which this index keeps apart from A'2, so
    // narrowing to the exact key alone would lose records.
    for (TFilterOptions options : {TFilterOptions{}, TFilterOptions{foCaseInsensitive}}) {
        for (const char* f : filters) {
            SCOPED_TRACE(f);
            for (TClientDataSet* ds : {&scanned, &indexed}) {
                ds->SetFilterOptions(options);
                ds->SetFilter(QString::fromLatin1(f));
                ds->SetFiltered(true);
            }
            EXPECT_EQ(rows(indexed), rows(scanned));
            EXPECT_EQ(indexed.RecordCount(), scanned.RecordCount());
        }
    }
}
