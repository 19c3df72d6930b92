// Values on their way to and from the databases: date-time text, and how a
// parameter's declared type decides what is bound.

#include "DateText.h"
#include "RecordingSink.h"
#include "TestDatabases.h"
#include "appserver/SDCOMConnection.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Builds the expected TDateTime number: whole days, with the time as a fraction of a day.
double at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    const double day = rtl::EncodeDate(y, mo, d).value();
    const double time = rtl::EncodeTime(h, mi, s, ms).value();
    // Before day 0 the fraction is subtracted, because its size counts forward from midnight
    // whatever the sign of the day. 1899-12-29 06:00 is day -1 and time 0.25, which gives -1.25;
    // adding would give -0.75.
    return day < 0 ? day - time : day + time;
}

TEST(DateText, ReadsTheIsoFormsBothDatabasesWrite) {
    // When ok is false, expected is not looked at, and the 0 in those rows merely fills the field.
    struct Case {
        const char* text;
        bool ok;
        double expected;
    } cases[] = {
        {"2024-01-31 00:00:00", true, at(2024, 1, 31)},
        {"2024-01-31", true, at(2024, 1, 31)},
        {"2024-01-31 10:20", true, at(2024, 1, 31, 10, 20)},
        {"2024-01-31T10:20:30.5", true, at(2024, 1, 31, 10, 20, 30, 500)},
        // PostgreSQL gives microseconds; a TDateTime keeps milliseconds.
        {"2024-01-31 10:20:30.123456", true, at(2024, 1, 31, 10, 20, 30, 123)},
        {"2024-01-31 10:20:30+00", true, at(2024, 1, 31, 10, 20, 30)},
        {"2024-02-29 00:00:00", true, at(2024, 2, 29)},
        // Before day 0 the time still counts forward from midnight.
        {"1899-12-29 06:00:00", true, -1.25},
        {"2023-02-29 00:00:00", false, 0},
        {"2024-13-01", false, 0},
        {"2024-01-31 24:00:00", false, 0},
        {"2024-01-31 10:20:30 x", false, 0},
        {"31/01/2024", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        rtl::TDateTime value;
        // The parser takes a length, so the text is passed with strlen and the empty string
        // arrives as length 0.
        ASSERT_EQ(appserver::parseIsoDateTime(c.text, std::strlen(c.text), value), c.ok);
        if (c.ok) {
            // 1e-9 of a day is about 0.09 ms. That absorbs rounding but still notices the 0.456 ms
            // which the microsecond case must drop.
            EXPECT_NEAR(value.value(), c.expected, 1e-9);
        }
    }
}

// Checks the exact text first and then parses it back to the same number. Milliseconds are written
// when there are any: 250 ms gives .250, while a whole second has no fraction.
TEST(DateText, WritesWhatItReadsBack) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {at(2024, 1, 31), "2024-01-31 00:00:00"},
        {at(2024, 1, 31, 23, 59, 59), "2024-01-31 23:59:59"},
        {at(2024, 1, 31, 10, 20, 30, 250), "2024-01-31 10:20:30.250"},
        {-1.25, "1899-12-29 06:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QByteArray text = appserver::formatIsoDateTime(rtl::TDateTime(c.value));
        EXPECT_EQ(text, QByteArray(c.text));
        rtl::TDateTime back;
        // The text goes back with its own length, cast because Qt sizes are signed and the parser
        // is given a std::size_t.
        ASSERT_TRUE(appserver::parseIsoDateTime(text.constData(), std::size_t(text.size()), back));
        EXPECT_NEAR(back.value(), c.value, 1e-9);
    }
}

// SQLite tells what was bound: typeof() names the storage class.
TEST(ParameterBinding, DeclaredTypeDecidesWhatIsBound) {
    // The declared type goes to CreateParam and the value to SetValue; storage is the expected
    // typeof() answer and bound the expected value. For example, the integer 45 declared as String
    // must arrive as text "45". Unknown stands for an undeclared parameter, where the value's own
    // type decides.
    struct Case {
        const char* what;
        data::FieldType declared;
        rtl::Variant value;
        const char* storage;
        Cell bound;
    } cases[] = {
        {"integer value of a text parameter", data::FieldType::String, rtl::Variant(45), "text",
         Cell(QByteArray("45"))},
        {"text value of a small-integer parameter", data::FieldType::SmallInt,
         rtl::Variant(QStringLiteral("12")), "integer", Cell(std::int64_t(12))},
        {"integer value of a float parameter", data::FieldType::Float, rtl::Variant(3), "real",
         Cell(3.0)},
        {"a date parameter drops the time", data::FieldType::Date,
         rtl::Variant(rtl::TDateTime(at(2024, 1, 31, 10, 30))), "text",
         Cell(QByteArray("2024-01-31 00:00:00"))},
        {"a date-time parameter keeps it", data::FieldType::DateTime,
         rtl::Variant(rtl::TDateTime(at(2024, 1, 31, 10, 30, 15, 250))), "text",
         Cell(QByteArray("2024-01-31 10:30:15.250"))},
        {"undeclared float", data::FieldType::Unknown, rtl::Variant(2.5), "real", Cell(2.5)},
        {"undeclared text", data::FieldType::Unknown, rtl::Variant(QStringLiteral("Peña")), "text",
         Cell(QByteArray("Peña"))},
        {"undeclared Boolean", data::FieldType::Unknown, rtl::Variant(true), "integer",
         Cell(std::int64_t(1))},
        {"null", data::FieldType::Integer, rtl::Variant::null(), "null", Cell()},
        {"bytes", data::FieldType::Blob, rtl::Variant(QByteArray("\x89PNG", 4)), "blob",
         Cell(Blob{QByteArray("\x89PNG", 4)})},
    };
    QString whyNot;
    appserver::SDCOMConnection conn;
    conn.SetServerName(QStringLiteral("QNmVosel.QNmVoselDmr"));
    // Dereferenced without a check because demoContext returns a context for sqlite on every path,
    // so whyNot is there just to fill the argument.
    conn.SetConnectionContext(*testdb::demoContext(QStringLiteral("sqlite"), &whyNot));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data::TParams params;
        // The type is given at creation, before the value is set. The reference stays usable
        // because no further parameter is added to this list.
        data::TParam& p = params.CreateParam(QStringLiteral("P"), c.declared);
        p.SetValue(c.value);
        RecordingSink sink;
        // One parameter named P serves both :P and :p, so the statement also relies on names
        // matching regardless of case. The first column tells how the value was stored and the
        // second returns the value itself.
        conn.fetch(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT typeof(:P), :p"), params,
                   sink);
        // Must hold before rows[0] is read below.
        ASSERT_EQ(sink.rows.size(), 1u);
        EXPECT_EQ(sink.rows[0][0], Cell(QByteArray(c.storage)));
        // Cells compare by type as well as by value, so an integer 12 would not pass for a 12.0.
        EXPECT_EQ(sink.rows[0][1], c.bound);
    }
}

} // namespace
