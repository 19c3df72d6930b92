// Breaking text into lines with the fonts' own metrics.
#include "layout/TextLayout.h"

#include <gtest/gtest.h>

using namespace reportkit;
using namespace reportkit::layout;

namespace {

// The result is a reference and para() stores its address in the span, so the face has to outlive
// each paragraph and block that points to it.
const FontFace& arial() {
    return fontFace({QStringLiteral("Arial"), false, false});
}

Paragraph para(const QString& text, HAlign align = HAlign::Left, double size = 10) {
    Paragraph p;
    p.align = align;
    // The fourth value is the style number that each piece cut from the span carries back;
    // StylesOfOneLineShareItsBaseline tells its two spans apart by 1 and 2.
    p.spans.push_back({text, &arial(), size, 0, false});
    return p;
}

// Joins the pieces by their line number, in the order of the block. A line without pieces shows as
// an empty string if a later line has one; at the end of the block it is missing from the list.
QStringList lineTexts(const Block& b) {
    QStringList lines;
    for (const Piece& p : b.pieces) {
        while (lines.size() <= p.line)
            lines << QString();
        lines[p.line] += p.text;
    }
    return lines;
}

// The size is in points, the result in millimetres. Line widths in the tests are built from this
// measure, so they follow the metrics of the face instead of fixed numbers.
double w(const QString& text, double size = 10) {
    return arial().width(text, size);
}

TEST(TextLayout, ArialResolvesToAMetricCompatibleFace) {
    EXPECT_EQ(arial().familyName(), QStringLiteral("Liberation Sans"));
    // Arial's digits are 1139/2048 em wide: 10 pt gives 1.9545 mm.
    EXPECT_NEAR(w(QStringLiteral("0")), 1139.0 / 2048 * 10 * 25.4 / 72, 1e-9);
}

TEST(TextLayout, WrapsAtBlanksAndBreaksOverlongWords) {
    const Paragraph ps[] = {para(QStringLiteral("alpha beta gamma"))};
    // The 0.1 mm keeps rounding from pushing "beta" down, yet is too little for another word. The
    // blank at the break belongs to neither line's text.
    const Block b = layoutText(ps, w(QStringLiteral("alpha beta")) + 0.1, true);
    EXPECT_EQ(lineTexts(b), QStringList({QStringLiteral("alpha beta"), QStringLiteral("gamma")}));
    EXPECT_NEAR(b.height, 2 * arial().lineHeight(10), 1e-9);

    const Paragraph longWord[] = {para(QStringLiteral("ABCDEFGHIJ"))};
    // A word without blanks can only break between letters: with room for four, ten letters make
    // lines of 4, 4 and 2.
    const Block c = layoutText(longWord, w(QStringLiteral("ABCD")) + 0.01, true);
    EXPECT_EQ(lineTexts(c),
              QStringList({QStringLiteral("ABCD"), QStringLiteral("EFGH"), QStringLiteral("IJ")}));

    // Without wrapping a paragraph is one line, however wide.
    const Block d = layoutText(ps, 5, false);
    EXPECT_EQ(d.lines.size(), 1u);
}

TEST(TextLayout, AlignsLinesWithoutTheirTrailingBlanks) {
    struct Case {
        const char* name;
        HAlign align;
        double x; // expected start of "abc" in a 30 mm line
    } cases[] = {
        {"left", HAlign::Left, 0},
        {"right", HAlign::Right, 30 - w(QStringLiteral("abc"))},
        {"center", HAlign::Center, (30 - w(QStringLiteral("abc"))) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // If the three blanks counted, the right-aligned text would start three blanks further
        // left and the centred one a blank and a half.
        const Paragraph ps[] = {para(QStringLiteral("abc   "), c.align)};
        const Block b = layoutText(ps, 30, true);
        ASSERT_EQ(b.pieces.size(), 1u);
        EXPECT_NEAR(b.pieces[0].x, c.x, 1e-9);
    }
}

TEST(TextLayout, JustifiesAllButTheLastLine) {
    const Paragraph ps[] = {para(QStringLiteral("one two three four"), HAlign::Justify)};
    // The extra millimetre is too narrow for " four", which moves to line two, and is the slack
    // that the two gaps of line one must take up.
    const double width = w(QStringLiteral("one two three")) + 1;
    const Block b = layoutText(ps, width, true);
    ASSERT_EQ(b.lines.size(), 2u);
    // Line one: three words, the last ending at the right edge.
    std::vector<const Piece*> first;
    for (const Piece& p : b.pieces)
        if (p.line == 0)
            first.push_back(&p);
    // Three pieces for three words: the blanks have no piece of their own but stay in the text of
    // the words' pieces, so lineTexts() still gives the whole line.
    ASSERT_EQ(first.size(), 3u);
    EXPECT_NEAR(first.back()->x + first.back()->width, width, 1e-6);
    // The last line stays left-aligned.
    EXPECT_NEAR(b.pieces.back().x, 0, 1e-9);
    EXPECT_EQ(lineTexts(b)[0], QStringLiteral("one two three"));
}

TEST(TextLayout, TabsAdvanceToTheNextStop) {
    const Paragraph ps[] = {para(QStringLiteral("a\tb"))};
    const Block b = layoutText(ps, 100, true, 12.7);
    // The tab leaves no piece behind; it only moves the start of the next one. "a" is narrower
    // than 12.7 mm, so "b" lands on the first stop.
    ASSERT_EQ(b.pieces.size(), 2u);
    EXPECT_NEAR(b.pieces[1].x, 12.7, 1e-9);
}

TEST(TextLayout, StylesOfOneLineShareItsBaseline) {
    Paragraph p;
    const FontFace& bold = fontFace({QStringLiteral("Arial"), true, false});
    p.spans.push_back({QStringLiteral("Fec Novedad:"), &bold, 8, 1, false});
    p.spans.push_back({QStringLiteral(" 01/02/2020"), &arial(), 8, 2, false});
    const Paragraph ps[] = {p};
    const Block b = layoutText(ps, 100, true);
    ASSERT_EQ(b.pieces.size(), 2u);
    EXPECT_EQ(b.pieces[0].style, 1);
    EXPECT_EQ(b.pieces[1].style, 2);
    EXPECT_EQ(b.pieces[0].line, b.pieces[1].line);
    // The second piece starts where the first ends, measured in the bold face; the regular face
    // would give another width.
    EXPECT_NEAR(b.pieces[1].x, bold.width(QStringLiteral("Fec Novedad:"), 8), 1e-9);
}

TEST(TextLayout, EmptyParagraphIsALineOfItsFont) {
    const Paragraph ps[] = {para(QString()), para(QStringLiteral("x"))};
    const Block b = layoutText(ps, 50, true);
    ASSERT_EQ(b.lines.size(), 2u);
    // The empty paragraph still has a span, and the face and size of that span give its line a
    // height: the second line starts one 10 pt line down.
    EXPECT_NEAR(b.lines[1].top, arial().lineHeight(10), 1e-9);
}

TEST(TextLayout, SplitsAtEveryKindOfLineBreak) {
    // The month headings break with a carriage return alone.
    EXPECT_EQ(splitLines(QStringLiteral("ENE\r21")),
              (std::vector<QString>{QStringLiteral("ENE"), QStringLiteral("21")}));
    // The pair \r\n is one break; counted as two it would give four parts. An empty text still
    // gives one line, not none.
    EXPECT_EQ(splitLines(QStringLiteral("a\r\nb\nc")).size(), 3u);
    EXPECT_EQ(splitLines(QString()).size(), 1u);
}

TEST(TextLayout, ParsesBoldItalicAndUnderlineTags) {
    // Tags match in either case, as <I> closed by </i> shows, and are not part of the text. "< b"
    // with a blank is no tag.
    const auto t = parseTags(QStringLiteral("<b>Fec Novedad:</b> 01/02 <I>x</i> a < b <x>"), false,
                             false, false);
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0].text, QStringLiteral("Fec Novedad:"));
    EXPECT_TRUE(t[0].bold);
    EXPECT_EQ(t[1].text, QStringLiteral(" 01/02 "));
    EXPECT_FALSE(t[1].bold);
    EXPECT_TRUE(t[2].italic);
    // Anything that is not one of the three tags stays text.
    EXPECT_EQ(t[3].text, QStringLiteral(" a < b <x>"));
}

} // namespace

TEST(TextLayout, FittingSizeShrinksOnlyWhatIsTooWideInTenthsOfAPoint) {
    const double amount = w(QStringLiteral("-999,999,999,999.99"), 6);
    const struct {
        const char* name;
        // The width is the text's at the given size. The result is size x room / width, cut to a
        // tenth and not below 1: 6 x 10 / 600 = 0.1 becomes 1. Rounding 4.782 up to 4.8 would make
        // the text 20 x 4.8 / 6 = 16 mm wide, more than the 15.94 there is.
        double size, width, room, expected;
    } cases[] = {
        {"fits: the design's size", 6, 15, 15.94, 6},
        {"exactly as wide: still the design's size", 6, 15.94, 15.94, 6},
        // 6 x 15 / 20 = 4.5 exactly.
        {"proportional when that is a tenth", 6, 20, 15, 4.5},
        // 6 x 15.94 / 20 = 4.782: down to 4.7, never up to 4.8.
        {"rounded down to a tenth", 6, 20, 15.94, 4.7},
        {"never below the smallest size", 6, 600, 10, 1},
        {"no room: the smallest size", 6, 20, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(fittingSize(c.size, c.width, c.room), c.expected, 1e-9);
    }
    // The widest amount of a 17 mm cell fits its 15.94 mm once shrunk.
    const double size = fittingSize(6, amount, 15.94);
    // Shows that the amount really had to shrink; otherwise the next check would also pass for a
    // text that fitted from the start.
    EXPECT_LT(size, 6);
    EXPECT_LE(w(QStringLiteral("-999,999,999,999.99"), size), 15.94);
}
