// The expression language of cell texts, and how values print.
#include "engine/Expression.h"

#include "../rtl/TestLocale.h"
#include "engine/CellText.h"
#include "engine/Display.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace reportkit;
using rtl::Variant;

namespace {

// Stands in for a report's data, so expressions can be evaluated without one. It holds no state,
// and one instance can serve a whole loop of cases.
class FakeResolver : public expr::Resolver {
public:
    // Echoes the two halves the parser found, which shows how a reference was split:
    // CdsAgrCcos."COD_CONC" gives CdsAgrCcos.COD_CONC, without the quotes.
    Variant field(const expr::Node& n) override {
        return Variant(n.alias + QLatin1Char('.') + n.name);
    }
    Variant name(const QString& name) override {
        if (name == QLatin1String("x"))
            return Variant(1500.5);
        if (name == QLatin1String("n"))
            return Variant(7);
        if (name == QLatin1String("Page#"))
            return Variant(3);
        // An unknown name is an error rather than an empty value, so a misread name cannot pass
        // unnoticed.
        throw rtl::Exception(QStringLiteral("unknown ") + name);
    }
    Variant aggregate(const expr::Node&) override { return Variant(); }
};

// FormatFloat and Format print with the current separators, so "1,500.50" is expected under the
// English settings alone. The earlier settings are restored after each test.
class Expressions : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = rtl::formatSettings();
        rtl::setFormatSettings(englishSettings());
    }
    void TearDown() override { rtl::setFormatSettings(saved_); }
    rtl::FormatSettings saved_;
};

// With x = 1500.5 and n = 7, "-x + 0.5" is -1500.5 + 0.5 = -1500. Negating the whole sum would
// give -1501. "7 / 2" keeps its fraction while "7 div 2" drops it, and Copy counts from 1, so
// position 2 of 'Brisvane' starts at "r".
TEST_F(Expressions, EvaluateToTheExpectedValues) {
    struct Case {
        const char* text;
        Variant expected;
    } cases[] = {
        {"1 + 2 * 3", Variant(std::int64_t(7))},
        {"(1 + 2) * 3", Variant(std::int64_t(9))},
        {"7 / 2", Variant(3.5)},
        {"7 div 2", Variant(std::int64_t(3))},
        {"<n> mod 2 = 1", Variant(true)},
        {"-x + 0.5", Variant(-1500.0)},
        // Text joins with +; a doubled quote is a quote.
        {"'NIT: ' + 'it''s'", Variant(QStringLiteral("NIT: it's"))},
        {"'a' + n", Variant(QStringLiteral("a7"))},
        {"CdsAgrCcos.\"COD_CONC\"", Variant(QStringLiteral("CdsAgrCcos.COD_CONC"))},
        {"<CdsAgrCcos.\"COD_CONC\">", Variant(QStringLiteral("CdsAgrCcos.COD_CONC"))},
        {"<Page#> > 2 and not False", Variant(true)},
        {"x >= 1500.5 or 1 = 0", Variant(true)},
        {"FormatFloat('#,##0.00', x)", Variant(QStringLiteral("1,500.50"))},
        {"Format('%2.2n', x)", Variant(QStringLiteral("1,500.50"))},
        {"IIF(n > 5, 'big', 'small')", Variant(QStringLiteral("big"))},
        {"Copy('Brisvane', 2, 3)", Variant(QStringLiteral("ris"))},
        {"UpperCase('abc') + IntToStr(12)", Variant(QStringLiteral("ABC12"))},
        {"Abs(-3)", Variant(std::int64_t(3))},
        {"Length('año')", Variant(3)},
        // A padded fixed-width code loses its blanks at the end only.
        {"TrimRight(' ADM   ') + '-'", Variant(QStringLiteral(" ADM-"))},
    };
    FakeResolver r;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Decoding as UTF-8 matters for 'año', which is three characters but four bytes. The
        // parsed tree is a temporary that lives until the end of this statement, long enough to be
        // evaluated.
        const Variant v = expr::evaluate(*expr::parse(QString::fromUtf8(c.text)), r);
        EXPECT_TRUE(v == c.expected) << v.toString().toStdString();
        // Checks the kind of the result apart from its value, so a text cannot stand in for a
        // number.
        EXPECT_EQ(v.isString(), c.expected.isString());
    }
}

TEST_F(Expressions, RefuseWhatTheyCannotReadWithTheExpression) {
    // Some of these are malformed, while "1 / 0" is well formed and has no value.
    const char* bad[] = {"1 +", "(1", "'open", "1 $ 2", "Nope(1)", "FormatFloat('0')", "1 / 0"};
    FakeResolver r;
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // Parsing and evaluating are wrapped together, so a refusal at either stage counts.
        EXPECT_THROW(expr::evaluate(*expr::parse(QString::fromUtf8(text)), r), rtl::Exception);
    }
    try {
        // Here parsing alone must refuse. FAIL() ends the test if it does not.
        expr::parse(QStringLiteral("1 +"));
        FAIL();
    } catch (const rtl::Exception& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("'1 +'"))) << e.what();
    }
}

TEST(CellText, SplitsLiteralsAndBracketedExpressions) {
    const auto parts = splitExpressions(
        QStringLiteral("[gStDescripcion] - [ gStTablaOrigen ]x[Copy('a]b', 1, 1)] [] [open"));
    // The pieces are three expressions, the two literals between them and the text at the end. A
    // different count stops the test before parts[5] is read.
    ASSERT_EQ(parts.size(), 6u);
    EXPECT_TRUE(parts[0].expression);
    EXPECT_EQ(parts[0].text, QStringLiteral("gStDescripcion"));
    EXPECT_EQ(parts[1].text, QStringLiteral(" - "));
    // Blanks just inside the brackets are dropped, whereas those of the literal " - " are kept.
    EXPECT_EQ(parts[2].text, QStringLiteral("gStTablaOrigen"));
    EXPECT_EQ(parts[3].text, QStringLiteral("x"));
    // A bracket inside a quoted text does not close the expression.
    EXPECT_EQ(parts[4].text, QStringLiteral("Copy('a]b', 1, 1)"));
    // Empty brackets and an unclosed one are text.
    EXPECT_FALSE(parts[5].expression);
    // The empty brackets, the blanks and the unclosed bracket come back as one literal, not as
    // several.
    EXPECT_EQ(parts[5].text, QStringLiteral(" [] [open"));
}

// Each case pairs the printed text with the number format a spreadsheet cell gets. "%2.2n" turns
// 1234567.891 into "1,234,567.89" and maps to "#,##0.00", and "%n" without a precision also gives
// two decimals. "#,##.00" has no 0 before the point, so 0.5 prints as ".50".
TEST_F(Expressions, ValuesPrintThroughTheirDisplayFormat) {
    struct Case {
        const char* name;
        Variant value;
        DisplayFormat format;
        QString text;
        QString spreadsheet;
    } cases[] = {
        {"Format %2.2n", Variant(1234567.891), DisplayFormat::format(QStringLiteral("%2.2n")),
         QStringLiteral("1,234,567.89"), QStringLiteral("#,##0.00")},
        {"Format %n", Variant(-0.5), DisplayFormat::format(QStringLiteral("%n")),
         QStringLiteral("-0.50"), QStringLiteral("#,##0.00")},
        {"Format %.0n", Variant(12), DisplayFormat::format(QStringLiteral("%.0n")),
         QStringLiteral("12"), QStringLiteral("#,##0")},
        {"FormatFloat", Variant(0.5), DisplayFormat::formatFloat(QStringLiteral("#,##.00")),
         QStringLiteral(".50"), QStringLiteral("#,##.00")},
        {"date", Variant(rtl::EncodeDate(2021, 1, 31)),
         DisplayFormat::formatDateTime(QStringLiteral("dd/mm/yyyy")), QStringLiteral("31/01/2021"),
         QStringLiteral("dd/mm/yyyy")},
        // A text is never formatted; Null prints nothing.
        {"text", Variant(QStringLiteral("abc")), DisplayFormat::format(QStringLiteral("%2.2n")),
         QStringLiteral("abc"), QStringLiteral("#,##0.00")},
        {"null", Variant::null(), DisplayFormat::format(QStringLiteral("%2.2n")), QString(),
         QStringLiteral("#,##0.00")},
        {"no format", Variant(2.5), DisplayFormat(), QStringLiteral("2.5"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(displayText(c.value, c.format), c.text);
        // For a text or Null the spreadsheet format still follows the display format, although the
        // printed text ignores it. A default DisplayFormat gives an empty one.
        EXPECT_EQ(spreadsheetFormat(c.format, c.value), c.spreadsheet);
    }
}

} // namespace
