/*
 * Checks that Locate finds the first matching record of the visible order, puts the cursor on it,
 * and leaves the cursor alone when nothing matches. The fixture's tests use four lettered records
 * with known answers. The two LocateByIndex tests work out the expected record number by walking
 * the visible records, then compare it with the result of Locate under an index and, in the
 * second, a filter as well. The last test joins filter, search, edit and append in one loop that
 * sums rows into lines.
 */
#include "TestData.h"
#include "data/ClientDataSet.h"
#include "rtl/Exceptions.h"
#include "rtl/Format.h"

#include <gtest/gtest.h>

#include <random>

using namespace data;
using testdata::appendRecord;

namespace {

// Four records chosen so that near misses exist: a and b share employee and contract, c differs
// from b in the contract's letter case and has a null name, and d is the sole record with employee
// 20 and the sole longer name beginning with Ana.
class LocateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ds.FieldDefs().Add(QStringLiteral("ID"), FieldType::String, 2);
        ds.FieldDefs().Add(QStringLiteral("COD_EMPL"), FieldType::Float);
        ds.FieldDefs().Add(QStringLiteral("NRO_CONT"), FieldType::String, 12);
        ds.FieldDefs().Add(QStringLiteral("COD_CONC"), FieldType::SmallInt);
        ds.FieldDefs().Add(QStringLiteral("NOM"), FieldType::String, 20);
        ds.CreateDataSet();
        const rtl::Variant null = rtl::Variant::null();
        appendRecord(ds, {u"a", 10.0, u"A'1", 1, u"Ana"});
        appendRecord(ds, {u"b", 10.0, u"A'1", 2, u"ana"});
        appendRecord(ds, {u"c", 10.0, u"a'1", 2, null});
        appendRecord(ds, {u"d", 20.0, u"B", 2, u"Anabel"});
    }

    TClientDataSet ds;
};

} // namespace

TEST_F(LocateTest, MatchesWholeValuesExactly) {
    const rtl::Variant null = rtl::Variant::null();
    // Where several records match, the first in order is expected: COD_CONC = 2 fits b, c and d,
    // and the answer is b. A value that the field cannot hold, such as 2.5 or 100000 for a
    // SmallInt, is a plain miss and raises no exception.
    struct Case {
        const char* name;
        const char* fields;
        std::vector<rtl::Variant> values;
        TLocateOptions options;
        const char* found; // ID of the record found, nullptr for none
    } cases[] = {
        {"three fields", "COD_EMPL;NRO_CONT;COD_CONC", {10.0, u"A'1", 2}, {}, "b"},
        {"letter case counts", "NRO_CONT;COD_CONC", {u"a'1", 2}, {}, "c"},
        {"unless asked", "NOM", {u"ANA"}, loCaseInsensitive, "a"},
        {"a fixed-width key with trailing blanks",
         "NRO_CONT;COD_CONC",
         {u"A'1         ", 2},
         {},
         "b"},
        {"a longer text is no match", "NOM", {u"Anab"}, {}, nullptr},
        {"unless partial", "NOM", {u"Anab"}, loPartialKey, "d"},
        {"partial and case-insensitive", "NOM", {u"ANAB"}, loCaseInsensitive | loPartialKey, "d"},
        {"an integer finds a float", "COD_EMPL", {20}, {}, "d"},
        {"a number as text", "COD_EMPL", {u"20"}, {}, "d"},
        {"a fraction is no integer", "COD_CONC", {2.5}, {}, nullptr},
        // Integer fields compare by the codes their columns keep.
        {"an integer given as a float", "COD_CONC;NOM", {2.0, u"Anabel"}, {}, "d"},
        {"an integer given as text", "COD_CONC", {u"2"}, {}, "b"},
        {"an integer no record holds", "COD_CONC", {7}, {}, nullptr},
        {"an integer out of the field's range", "COD_CONC", {100000}, {}, nullptr},
        {"null finds null", "NOM", {null}, {}, "c"},
        {"nothing matches", "COD_EMPL;COD_CONC", {20.0, 1}, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each search starts with the cursor on d. A miss must therefore still show d, and a hit
        // on a, b or c proves that the search does not begin at the current record.
        ds.Last();
        const bool found = ds.Locate(QString::fromLatin1(c.fields), c.values, c.options);
        EXPECT_EQ(found, c.found != nullptr);
        EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).AsString(),
                  QString::fromLatin1(c.found ? c.found : "d"))
            << "a failed search leaves the cursor where it was";
    }
    // The number of values must equal the number of fields; here one value is given for two
    // fields.
    EXPECT_THROW(ds.Locate(QStringLiteral("COD_EMPL;NRO_CONT"), {10.0}), rtl::Exception);
    EXPECT_THROW(ds.Locate(QStringLiteral("NOPE"), {1}), rtl::Exception);
}

TEST_F(LocateTest, SearchesOnlyTheFilteredRecords) {
    ds.SetFilter(QStringLiteral("COD_CONC = 2"));
    ds.SetFiltered(true);
    // The filter leaves b, c and d. Record a exists but is hidden, so it must not be found.
    EXPECT_FALSE(ds.Locate(QStringLiteral("ID"), {u"a"}));
    EXPECT_TRUE(ds.Locate(QStringLiteral("NOM"), {u"Anabel"}));
    // RecNo counts visible records: d is the fourth record stored but the third in this view.
    EXPECT_EQ(ds.RecNo(), 3);
}

// With an index beginning with some of the key fields, the search narrows by
// key first: it must find the same record as a scan of the same order.
TEST(LocateByIndex, FindsWhatAScanFinds) {
    TClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("COD_CCOS"), FieldType::SmallInt);
    ds.FieldDefs().Add(QStringLiteral("KEY"), FieldType::String, 6);
    ds.FieldDefs().Add(QStringLiteral("TIP_CONC"), FieldType::String, 1);
    ds.FieldDefs().Add(QStringLiteral("COD_CONC"), FieldType::SmallInt);
    ds.FieldDefs().Add(QStringLiteral("SEQ"), FieldType::Integer);
    ds.CreateDataSet();
    // A fixed seed makes every run search the same rows. With 6 keys, 3 types and 8 codes there
    // are 144 combinations for 500 rows, so about three or four rows share one, and Locate has to
    // return the first of them.
    std::mt19937 rng(11);
    const char* keys[] = {"01", "1", "A1", "a1", "b", "B "};
    const char* types[] = {"I", "E", "A"};
    for (int i = 0; i < 500; ++i)
        appendRecord(ds, {int(rng() % 6), QString::fromLatin1(keys[rng() % 6]),
                          QString::fromLatin1(types[rng() % 3]), int(rng() % 8), i});
    // The index ignores letter case in its order, while half of the searches below respect it. Key
    // narrowing may thus reach records of the other case, which still have to be told apart.
    ds.IndexDefs().Add({QStringLiteral("IN"),
                        QStringLiteral("KEY;TIP_CONC;COD_CONC"),
                        ixCaseInsensitive,
                        QStringLiteral("TIP_CONC"),
                        {}});
    ds.SetIndexName(QStringLiteral("IN"));

    // The first record of the visible order that matches, by walking it.
    auto scan = [&](const QStringList& fields, const std::vector<rtl::Variant>& values,
                    TLocateOptions options) -> int {
        // Record numbers start at 1, which leaves 0 free to mean that nothing matched.
        for (int r = 1; r <= ds.RecordCount(); ++r) {
            bool all = true;
            for (qsizetype i = 0; i < fields.size() && all; ++i) {
                const rtl::Variant v = ds.RecordValue(r, ds.FieldByName(fields[i]));
                // Numbers compare as doubles and texts without their outer blanks, so "B " equals
                // "B". No key here begins with a blank, so trimming both ends amounts to ignoring
                // trailing blanks.
                if (v.isNumeric())
                    all = v.toDouble() == values[std::size_t(i)].toDouble();
                else
                    all = v.toString().trimmed().compare(
                              values[std::size_t(i)].toString().trimmed(),
                              options.testFlag(loCaseInsensitive) ? Qt::CaseInsensitive
                                                                  : Qt::CaseSensitive) == 0;
            }
            if (all)
                return r;
        }
        return 0;
    };
    int searches = 0;
    for (const char* key : keys) {
        for (int conc = 0; conc < 8; ++conc) {
            for (TLocateOptions options : {TLocateOptions{}, TLocateOptions{loCaseInsensitive}}) {
                // The three lists relate differently to the index KEY;TIP_CONC;COD_CONC. The first
                // has its leading field but skips TIP_CONC, the second names all its fields in
                // another order, and the third lacks KEY, so the leading field gives nothing to
                // narrow by.
                for (const QStringList& fields :
                     {QStringList{"KEY", "COD_CONC"}, QStringList{"COD_CONC", "KEY", "TIP_CONC"},
                      QStringList{"COD_CCOS", "COD_CONC"}}) {
                    std::vector<rtl::Variant> values;
                    // Values must follow the order of the field names. The cost field holds 0 to
                    // 5, so conc % 6 stays in range: 7 becomes 1.
                    for (const QString& f : fields)
                        values.push_back(f == QLatin1String("KEY")
                                             ? rtl::Variant(QString::fromLatin1(key))
                                         : f == QLatin1String("TIP_CONC") ? rtl::Variant(u"E")
                                         : f == QLatin1String("COD_CCOS") ? rtl::Variant(conc % 6)
                                                                          : rtl::Variant(conc));
                    SCOPED_TRACE(fields.join(u';').toStdString() + " " + key + " " +
                                 std::to_string(conc));
                    const int expected = scan(fields, values, options);
                    const bool found = ds.Locate(fields.join(u';'), values, options);
                    EXPECT_EQ(found, expected != 0);
                    // RecNo is compared on a hit alone, since after a miss it still shows wherever
                    // the previous search ended.
                    if (found) {
                        EXPECT_EQ(ds.RecNo(), expected);
                    }
                    ++searches;
                }
            }
        }
    }
    // Guards against loops that run no search and so pass without testing anything; 6 keys, 8
    // codes, 2 options and 3 field lists make 288.
    EXPECT_GT(searches, 0);
}

// A search in a view the filter narrowed on leading index fields takes the
// filter's word for those fields only where it holds: the same key, compared
// as the index compares it. Another key, a key in the other letter case or a
// key with trailing blanks must find what walking the visible records finds.
TEST(LocateByIndex, InAFilteredViewFindsWhatAScanFinds) {
    TClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("KEY"), FieldType::String, 6);
    ds.FieldDefs().Add(QStringLiteral("COD_CONC"), FieldType::SmallInt);
    ds.FieldDefs().Add(QStringLiteral("SEQ"), FieldType::Integer);
    ds.CreateDataSet();
    // Three of the four keys are the same once letter case and trailing blanks are ignored. Every
    // key gets codes 0 to 3, which makes 16 records.
    const char* keys[] = {"b", "B", "b  ", "a"};
    int seq = 0;
    for (const char* key : keys) {
        for (int conc = 0; conc < 4; ++conc)
            appendRecord(ds, {QString::fromLatin1(key), conc, seq++});
    }
    for (TIndexOptions index : {TIndexOptions{}, TIndexOptions{ixCaseInsensitive}}) {
        // Both rounds use the name IN, so the old definition goes first. Clearing also drops the
        // index in use, which is why SetIndexName is called again.
        ds.IndexDefs().Clear();
        ds.IndexDefs().Add({QStringLiteral("IN"), QStringLiteral("KEY;COD_CONC"), index, {}, {}});
        ds.SetIndexName(QStringLiteral("IN"));
        for (TFilterOptions filterOptions : {TFilterOptions{}, TFilterOptions{foCaseInsensitive}}) {
            ds.SetFilterOptions(filterOptions);
            // With letter case the filter shows the 8 records of "b" and "b  "; without it the 4
            // of "B" join them. The "a" records stay hidden, so a search for "a" must miss in all
            // rounds.
            ds.SetFilter(QStringLiteral("KEY = 'b'"));
            ds.SetFiltered(true);
            for (TLocateOptions options : {TLocateOptions{}, TLocateOptions{loCaseInsensitive}}) {
                for (const char* key : {"b", "B", "b ", "a"}) {
                    SCOPED_TRACE(std::string(key) + " index " + std::to_string(index.toInt()) +
                                 " filter " + std::to_string(filterOptions.toInt()) + " search " +
                                 std::to_string(options.toInt()));
                    const QString wanted = QString::fromLatin1(key).trimmed();
                    int expected = 0;
                    // Take a case-sensitive index and a filter without case: the four B records
                    // come first, then the b records in pairs by code. Code 2 is then expected at
                    // record 3 for "B", at 9 for an exact "b", and at 3 again for "b" without
                    // case.
                    for (int r = 1; r <= ds.RecordCount() && expected == 0; ++r) {
                        const QString k =
                            ds.RecordValue(r, ds.FieldByName(QStringLiteral("KEY"))).toString();
                        const int conc =
                            ds.RecordValue(r, ds.FieldByName(QStringLiteral("COD_CONC"))).toInt();
                        const Qt::CaseSensitivity cs = options.testFlag(loCaseInsensitive)
                                                           ? Qt::CaseInsensitive
                                                           : Qt::CaseSensitive;
                        if (conc == 2 && k.trimmed().compare(wanted, cs) == 0)
                            expected = r;
                    }
                    const bool found = ds.Locate(
                        QStringLiteral("KEY;COD_CONC"),
                        {rtl::Variant(QString::fromLatin1(key)), rtl::Variant(2)}, options);
                    EXPECT_EQ(found, expected != 0);
                    if (found) {
                        EXPECT_EQ(ds.RecNo(), expected);
                    }
                }
            }
            // The next round changes filter options or index on an unfiltered view, then narrows
            // afresh.
            ds.SetFiltered(false);
        }
    }
}

// The standard grouping's loop: for each aggregate row, filter the target on
// the row's employee and contract as the server sent them (a fixed-width
// contract padded with blanks, a quote in it), search the concept, add into
// the month field or append a new line with trimmed texts.
TEST(GroupingPattern, GivesOneLinePerEmployeeContractAndConcept) {
    TClientDataSet target(QStringLiteral("CdsRptEstandar"));
    target.FieldDefs().Add(QStringLiteral("COD_EMPL"), FieldType::Float);
    target.FieldDefs().Add(QStringLiteral("NRO_CONT"), FieldType::String, 12);
    target.FieldDefs().Add(QStringLiteral("COD_CONC"), FieldType::SmallInt);
    target.FieldDefs().Add(QStringLiteral("TIP_CONC"), FieldType::String, 1);
    target.FieldDefs().Add(QStringLiteral("VAL_ACU1"), FieldType::Float);
    target.FieldDefs().Add(QStringLiteral("VAL_ACU2"), FieldType::Float);
    // A new line starts with zeros in both month fields. The loop writes one month per row, so a
    // line first seen in month 2 still shows 0 for month 1, as the concept 20 line does.
    target.OnNewRecord = [](TDataSet& ds) {
        ds.FieldByName(QStringLiteral("VAL_ACU1")).SetAsFloat(0);
        ds.FieldByName(QStringLiteral("VAL_ACU2")).SetAsFloat(0);
    };
    target.CreateDataSet();
    // The index starts with the two fields that the filter fixes, employee and contract, so the
    // search runs in a view narrowed by key.
    target.IndexDefs().Add({QStringLiteral("IndiceRpt"),
                            QStringLiteral("COD_EMPL;NRO_CONT;TIP_CONC;COD_CONC"),
                            {},
                            QStringLiteral("TIP_CONC"),
                            {}});
    target.SetIndexName(QStringLiteral("IndiceRpt"));

    const struct Row {
        double empl;
        const char* cont;
        int conc;
        const char* tip;
        int month;
        double value;
    } rows[] = {
        {45, "O'Neil-1    ", 10, "I", 1, 100}, {45, "O'Neil-1    ", 10, "I", 1, 5},
        {45, "O'Neil-1    ", 10, "I", 2, 7},   {45, "O'Neil-1    ", 20, "E", 2, 3},
        {45, "2           ", 10, "I", 1, 1},   {46, "O'Neil-1    ", 10, "I", 2, 9},
    };
    for (const Row& r : rows) {
        const QString cont = QString::fromLatin1(r.cont);
        // A quote inside a literal must be doubled: O'Neil-1 becomes O''Neil-1. Left single, it
        // would end the literal after the O and the rest could not be read.
        QString quoted = cont;
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        target.SetFilter(QStringLiteral("(COD_EMPL = ") + rtl::FloatToStr(r.empl) +
                         QStringLiteral(") ") + QStringLiteral(" AND (NRO_CONT = '") + quoted +
                         QStringLiteral("') "));
        // This switches filtering on for the first row; for later rows it is already on, and
        // SetFilter alone selects the new records.
        target.SetFiltered(true);
        // Month 2 gives VAL_ACU2. Rows may hold just 1 or 2, the months that have a field.
        const QString month = QStringLiteral("VAL_ACU%1").arg(r.month);
        // The contract is passed with its padding although the lines store it trimmed; the two
        // match because trailing blanks do not count. The type is not searched, so a line keeps
        // that of its first row.
        if (target.Locate(QStringLiteral("COD_EMPL;NRO_CONT;COD_CONC"), {r.empl, cont, r.conc})) {
            target.Edit();
            TField& f = target.FieldByName(month);
            // The second row finds the line made by the first and turns 100 into 105.
            f.SetAsFloat(f.AsFloat() + r.value);
            target.Post();
        } else {
            target.Append();
            target.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(r.empl);
            // The stored text loses its padding, yet the new line still satisfies the padded
            // filter, so later rows of the same contract can find it.
            target.FieldByName(QStringLiteral("NRO_CONT")).SetAsString(rtl::Trim(cont));
            target.FieldByName(QStringLiteral("COD_CONC")).SetAsInteger(r.conc);
            target.FieldByName(QStringLiteral("TIP_CONC")).SetAsString(QString::fromLatin1(r.tip));
            target.FieldByName(month).SetAsFloat(r.value);
            target.Post();
        }
    }
    // The text is cleared and filtering switched off so that the walk below sees all lines and not
    // just those of employee 46, the last row's.
    target.SetFilter(QString());
    target.SetFiltered(false);

    QStringList lines;
    for (target.First(); !target.Eof(); target.Next()) {
        QStringList l;
        for (int i = 0; i < target.FieldCount(); ++i)
            l << target.Fields()[i].AsString();
        lines << l.join(u' ');
    }
    EXPECT_EQ(lines, (QStringList{"45 2 10 I 1 0", "45 O'Neil-1 10 I 105 7", "45 O'Neil-1 20 E 0 3",
                                  "46 O'Neil-1 10 I 0 9"}));
}
