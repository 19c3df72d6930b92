// What the data sets keep of a result: every value reads back exactly as the
// server sent it or as it was last written, however compactly its column
// holds it (a value repeated down the column kept once, codes that widen as
// the distinct values grow, plain values once they are too many different).

#include "FakeRemoteServer.h"
#include "data/SClientDataSet.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>

using namespace data;
using namespace Qt::StringLiterals;

namespace {

using Values = std::vector<rtl::Variant>;

// One write to the column under test. Edits run in the order listed, each posted before the next
// begins.
struct Edit {
    int recNo; // from 1
    rtl::Variant value;
};

// One column's worth of data: what the server sends, what is then written over it, and optionally
// how much memory it may take. The values come from a function, so the large lists are built only
// when their case runs.
struct StorageCase {
    const char* what;
    FieldType type;
    int size;
    std::function<Values()> values;
    std::vector<Edit> edits;
    double maxBytesPerRow; // 0: not checked
};

// Cycles through the pattern until there are enough rows: three values over five rows give the
// first, second, third, first, second. The pattern must not be empty, because its size is the
// divisor.
Values repeat(const Values& pattern, int rows) {
    Values out;
    out.reserve(std::size_t(rows));
    for (int i = 0; i < rows; ++i)
        out.push_back(pattern[std::size_t(i) % pattern.size()]);
    return out;
}

// Calls the function with the row index from 0, while edits count records from 1: the value for
// index 7 is record 8.
Values generated(int rows, const std::function<rtl::Variant(int)>& value) {
    Values out;
    out.reserve(std::size_t(rows));
    for (int i = 0; i < rows; ++i)
        out.push_back(value(i));
    return out;
}

rtl::Variant text(const QString& s) {
    return rtl::Variant(s);
}

// Same type and the same value to the last bit or character: a trailing
// blank, the sign of a zero or the last digit of a double all count.
::testing::AssertionResult sameValue(const rtl::Variant& expected, const rtl::Variant& actual) {
    // Nulls are settled first, so the later branches compare real values only. Empty and null
    // count as the same; if just one side is null, control falls through to the failure at the
    // end.
    if (expected.isEmptyOrNull() || actual.isEmptyOrNull()) {
        if (expected.isEmptyOrNull() == actual.isEmptyOrNull())
            return ::testing::AssertionSuccess();
    } else if (expected.isString()) {
        if (actual.isString() && expected.toString() == actual.toString())
            return ::testing::AssertionSuccess();
    } else if (expected.isFloat() || expected.type() == rtl::VarType::Date) {
        // Compared as bit patterns because 0.0 == -0.0 is true for doubles, and a store that
        // merged the two zeros would go unnoticed.
        if (std::bit_cast<std::uint64_t>(expected.toDouble()) ==
            std::bit_cast<std::uint64_t>(actual.toDouble()))
            return ::testing::AssertionSuccess();
    } else if (expected == actual) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "expected \"" << expected.toString().toStdString() << "\", read \""
           << actual.toString().toStdString() << "\"";
}

} // namespace

TEST(Storage, EveryValueReadsBackAsSentOrLastWritten) {
    // The double right after 0.1, apart from it by one unit in the last place: the hardest pair to
    // keep distinct.
    const double nearTenth = std::nextafter(0.1, 1.0);
    // The sizes are chosen around the code widths. One byte tells 256 values apart, and 300
    // distinct ones over 900 rows exceed that. Two bytes tell 65536 apart, and 66000 distinct ones
    // over 270000 rows exceed that although each occurs four or five times. That case allows 13
    // bytes a row: eight for the double, four for the row order and a little over.
    const StorageCase cases[] = {
        {"a fixed-width value keeps its padding, and its unpadded twin stays unpadded",
         FieldType::FixedChar,
         12,
         [] {
             // The same text with and without padding alternates, so treating the two as one
             // repeated value would change half of the records. The last value also has leading
             // blanks.
             return Values{text(u"A1          "_s), text(u"A1"_s),        text(u"A1          "_s),
                           text(u"A1"_s),           rtl::Variant::null(), text(u"  A1        "_s)};
         },
         {},
         0},
        {"a name repeated down the column, edited in one row only: the others keep it",
         FieldType::String,
         45,
         [] { return repeat({text(u"Pérez Ñandú"_s)}, 5); },
         {{3, text(u"Gómez"_s)}},
         0},
        {"a null among repeated values stays null, the values around it stay",
         FieldType::String,
         10,
         [] {
             // The edits turn X, X, null, X into null, X, X, null: a value becomes null, a null
             // becomes a value, and record 2 must not change.
             return Values{text(u"X"_s), text(u"X"_s), rtl::Variant::null(), text(u"X"_s)};
         },
         {{4, rtl::Variant::null()}, {3, text(u"X"_s)}, {1, rtl::Variant::null()}},
         0},
        {"a null among repeated numbers",
         FieldType::Integer,
         0,
         [] {
             return Values{rtl::Variant(7), rtl::Variant(7), rtl::Variant::null(), rtl::Variant(7)};
         },
         {{2, rtl::Variant(8)}},
         0},
        {"doubles keep their bits: zero apart from minus zero, a value apart from its neighbour",
         FieldType::Float,
         0,
         [nearTenth] {
             return Values{rtl::Variant(0.0), rtl::Variant(-0.0), rtl::Variant(0.1),
                           rtl::Variant(nearTenth), rtl::Variant(0.0)};
         },
         {},
         0},
        {"integers at the ends of their ranges",
         FieldType::SmallInt,
         0,
         [] {
             // -1 catches a lost sign: read as unsigned 16 bits it would come back as 65535.
             return Values{rtl::Variant(-32768), rtl::Variant(32767), rtl::Variant(-1),
                           rtl::Variant(0)};
         },
         {},
         0},
        {"64-bit integers at the ends of their range",
         FieldType::LargeInt,
         0,
         [] {
             // The largest value also catches a detour through a double, which cannot hold 2^63 -
             // 1 and would round it to 2^63.
             return Values{rtl::Variant(std::numeric_limits<std::int64_t>::min()),
                           rtl::Variant(std::numeric_limits<std::int64_t>::max()),
                           rtl::Variant(std::int64_t(-1))};
         },
         {},
         0},
        {"dates, one before the epoch",
         FieldType::DateTime,
         0,
         [] {
             return Values{rtl::Variant(rtl::TDateTime(45000.5)), rtl::Variant::null(),
                           rtl::Variant(rtl::TDateTime(-1.25))};
         },
         {},
         0},
        {"three padded names over many rows: a few bytes a row (the row order's four among them), "
         "not forty",
         FieldType::FixedChar,
         40,
         [] {
             // Forty characters a row would take far more than the 6 bytes allowed. With four
             // bytes for the row order, about two remain for the code and a share of the three
             // stored texts. The later edit brings in a fourth distinct value, without padding.
             return repeat({text(QString(u"Gerente"_s).leftJustified(40)),
                            text(QString(u"Analista"_s).leftJustified(40)),
                            text(QString(u"Operario"_s).leftJustified(40))},
                           100000);
         },
         {{50000, text(u"Director"_s)}},
         6},
        {"more distinct values than one-byte codes hold",
         FieldType::SmallInt,
         0,
         [] { return generated(900, [](int i) { return rtl::Variant(i % 300 - 150); }); },
         {{1, rtl::Variant(-32768)}},
         0},
        {"more distinct values than two-byte codes hold, each in several rows: kept plainly",
         FieldType::Float,
         0,
         [] { return generated(270000, [](int i) { return rtl::Variant((i % 66000) * 0.25); }); },
         {{269999, rtl::Variant(-1.5)}},
         13},
        {"mostly different numbers: kept plainly, nulls among them",
         FieldType::Float,
         0,
         [] {
             return generated(100000, [](int i) {
                 // Nulls fall on indexes 7, 1007 and so on. The edits swap roles next to each
                 // other: record 8, a null, becomes 3.0, and record 9, which held 4.0, becomes
                 // null.
                 return i % 1000 == 7 ? rtl::Variant::null() : rtl::Variant(i * 0.5);
             });
         },
         {{8, rtl::Variant(3.0)}, {9, rtl::Variant::null()}},
         0},
        {"mostly different negative integers: kept plainly in their own width",
         FieldType::Integer,
         0,
         [] { return generated(70000, [](int i) { return rtl::Variant(-i * 3); }); },
         {{70000, rtl::Variant(std::numeric_limits<std::int32_t>::min())}},
         0},
        {"mostly different texts, a repeated one among them",
         FieldType::String,
         20,
         [] {
             return generated(70000, [](int i) {
                 // A fifth of the rows share one text and the rest are all different. The edits
                 // cross over: record 2 takes the shared text, and record 1 gives it up for a new
                 // one.
                 return i % 5 == 0 ? text(u"mismo"_s) : text(QStringLiteral("valor %1").arg(i));
             });
         },
         {{2, text(u"mismo"_s)}, {1, text(u"otro"_s)}},
         0},
    };
    for (const StorageCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Serves first as the data sent and then as the model: every edit below is repeated on it,
        // so at the end it holds what the data set should.
        Values expected = c.values();
        FakeRemoteServer server;
        server.setTable(QStringLiteral("P"),
                        FakeTable{{{QStringLiteral("V"), c.type, c.size}}, [&] {
                                      std::vector<Values> rows;
                                      rows.reserve(expected.size());
                                      for (const auto& v : expected)
                                          rows.push_back({v});
                                      return rows;
                                  }()});
        SClientDataSet q;
        q.SetRemoteServer(&server);
        q.SetProviderName(QStringLiteral("P"));
        q.SetCommandText(QStringLiteral("SELECT V"));
        q.Open();
        ASSERT_EQ(q.RecordCount(), int(expected.size()));
        // Measured before the edits, so the limit applies to the result as loaded.
        if (c.maxBytesPerRow > 0) {
            EXPECT_LE(double(q.StorageBytes()) / double(expected.size()), c.maxBytesPerRow);
        }

        // Fetched once and used for all records: the field follows the current record, so SetValue
        // writes to whichever one SetRecNo chose.
        TField& v = q.FieldByName(QStringLiteral("V"));
        for (const Edit& e : c.edits) {
            q.SetRecNo(e.recNo);
            q.Edit();
            v.SetValue(e.value);
            q.Post();
            expected[std::size_t(e.recNo - 1)] = e.value;
        }
        // Reads every record, not just the edited ones, because a value kept once for many rows
        // could change in all of them through a single edit.
        for (std::size_t r = 0; r < expected.size(); ++r) {
            const ::testing::AssertionResult same =
                sameValue(expected[r], q.RecordValue(int(r) + 1, v));
            ASSERT_TRUE(same) << "record " << r + 1;
        }
    }
}

TEST(Storage, RecordBeingEditedReadsItsStoredValuesUntilWritten) {
    // An edit holds only what was written to it: the other fields must still
    // read the record's values, also for its calculated fields and a post.
    FakeRemoteServer server;
    server.setTable(QStringLiteral("P"), FakeTable{{{QStringLiteral("A"), FieldType::String, 10},
                                                    {QStringLiteral("B"), FieldType::Float, 0}},
                                                   {{text(u"uno"_s), 1.5}, {text(u"dos"_s), 2.5}}});
    SClientDataSet q;
    q.SetRemoteServer(&server);
    q.SetProviderName(QStringLiteral("P"));
    q.SetCommandText(QStringLiteral("SELECT A, B"));
    TFieldDef a;
    a.Name = QStringLiteral("A");
    a.DataType = FieldType::String;
    a.Size = 10;
    // Makes Post check that A has a value, which is what the two posts below depend on: the first
    // leaves A untouched, the second clears it.
    a.Required = true;
    q.AddField(a);
    TFieldDef b;
    b.Name = QStringLiteral("B");
    b.DataType = FieldType::Float;
    q.AddField(b);
    TFieldDef calc;
    calc.Name = QStringLiteral("AB");
    calc.DataType = FieldType::String;
    calc.Calculated = true;
    q.AddField(calc);
    // Reads both fields through the data set, so during an edit it must combine the new B with the
    // stored A: "dos/2.5" becomes "dos/9".
    q.OnCalcFields = [](TDataSet& ds) {
        ds.FieldByName(QStringLiteral("AB"))
            .SetAsString(ds.FieldByName(QStringLiteral("A")).AsString() + QLatin1Char('/') +
                         ds.FieldByName(QStringLiteral("B")).AsString());
    };
    q.Open();
    q.SetRecNo(2);
    q.Edit();
    EXPECT_EQ(q.FieldByName(QStringLiteral("A")).AsString(), u"dos"_s);
    q.FieldByName(QStringLiteral("B")).SetAsFloat(9);
    EXPECT_EQ(q.FieldByName(QStringLiteral("A")).AsString(), u"dos"_s);
    // The calculated field already follows the edit before anything is posted.
    EXPECT_EQ(q.FieldByName(QStringLiteral("AB")).AsString(), u"dos/9"_s);
    q.Post(); // the required A holds its stored value: the post is not refused
    EXPECT_EQ(q.FieldByName(QStringLiteral("AB")).AsString(), u"dos/9"_s);
    q.SetRecNo(1);
    q.Edit();
    // A cleared field is different from one never written: it counts as null and must not fall
    // back to the stored "uno", or the post would be accepted.
    q.FieldByName(QStringLiteral("A")).Clear();
    EXPECT_THROW(q.Post(), rtl::Exception);
    // Drops the refused edit, after which the field reads the stored value again; neither the
    // clearing nor the failed post may have reached the record.
    q.Cancel();
    EXPECT_EQ(q.FieldByName(QStringLiteral("A")).AsString(), u"uno"_s);
}
