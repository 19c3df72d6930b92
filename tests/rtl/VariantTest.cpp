/*
 * Checks how a Variant compares and converts: numbers match by value whatever type holds them, and
 * a value that cannot become a number throws.
 */
#include "rtl/Variant.h"

#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace rtl;

TEST(Variant, EmptyAndNullAreDistinct) {
    EXPECT_TRUE(Variant().isEmpty());
    EXPECT_TRUE(Variant::null().isNull());
    EXPECT_FALSE(Variant() == Variant::null());
    EXPECT_TRUE(Variant::null() == Variant::null());
}

TEST(Variant, NumbersCompareByValueAcrossTags) {
    EXPECT_TRUE(Variant::fromSmallInt(5) == Variant(5.0));
    EXPECT_TRUE(Variant(std::int64_t(7)) == Variant(7));
    EXPECT_FALSE(Variant(5) == Variant(5.5));
    // A text that converts compares as a number, one that does not never equals.
    EXPECT_TRUE(Variant(QStringLiteral("12")) == Variant(12));
    EXPECT_FALSE(Variant(QStringLiteral("abc")) == Variant(12));
    // Two texts compare with regard to case.
    EXPECT_FALSE(Variant(QStringLiteral("a")) == Variant(QStringLiteral("A")));
}

TEST(Variant, NullDoesNotConvertToANumber) {
    // Null has a text form, the empty string, but no numeric one.
    EXPECT_THROW(Variant::null().toInt(), EVariantError);
    EXPECT_EQ(Variant::null().toString(), QString());
    EXPECT_THROW(Variant(QStringLiteral("x1")).toDouble(), EConvertError);
}

TEST(Variant, FloatToIntegerRoundsHalfToEven) {
    // 2.5 and 3.5 are exact ties and go to the even neighbours 2 and 4; -2.6 simply goes to the
    // nearest integer.
    EXPECT_EQ(Variant(2.5).toInt(), 2);
    EXPECT_EQ(Variant(3.5).toInt(), 4);
    EXPECT_EQ(Variant(-2.6).toInt(), -3);
}
