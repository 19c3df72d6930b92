#include "rtl/QtiStrings.h"
#include "rtl/UnicodeString.h"
#include "rtl/WideString.h"

#include <gtest/gtest.h>

#include <cstring>

using rtl::UnicodeString;
using rtl::WideString;

namespace {

std::uint32_t wordBefore(const qti_char16* first, int words) {
    std::uint32_t value = 0;
    std::memcpy(&value, reinterpret_cast<const char*>(first) - words * 4, sizeof value);
    return value;
}

// A function of the kind the identity entry points are: it stores a fresh
// string into the caller's variable and frees what the variable held.
void assignFresh(QtiBStr* variable, const QString& text) {
    QtiBStr fresh = WideString(text).release();
    qti_bstr_free(*variable);
    *variable = fresh;
}

} // namespace

TEST(CountedWideString, ByteLengthPrecedesTheUnitsAndAZeroUnitFollows) {
    // An embedded zero unit is text like any other: the length, not the
    // terminator, says where the text ends.
    const qti_char16 units[] = {u'A', u'B', 0, u'C'};
    QtiBStr s = qti_bstr_alloc(units, 4);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(wordBefore(s, 1), 8u);
    EXPECT_EQ(qti_bstr_length(s), 4u);
    EXPECT_EQ(std::memcmp(s, units, sizeof units), 0);
    EXPECT_EQ(s[4], 0);
    EXPECT_EQ(WideString::toQString(s), QString::fromUtf16(u"AB\0C", 4));
    qti_bstr_free(s);
}

TEST(CountedWideString, NullIsAnEmptyTextEverywhere) {
    EXPECT_EQ(qti_bstr_length(nullptr), 0u);
    EXPECT_EQ(qti_bstr_copy(nullptr), nullptr);
    qti_bstr_free(nullptr);
    EXPECT_TRUE(WideString::toQString(nullptr).isEmpty());
    EXPECT_TRUE(WideString().toQString().isEmpty());

    // An empty text is still a real string, distinct from null.
    QtiBStr empty = qti_bstr_alloc(nullptr, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(qti_bstr_length(empty), 0u);
    EXPECT_EQ(empty[0], 0);
    qti_bstr_free(empty);

    // Without source units the text is zero units of the given length.
    QtiBStr zeros = qti_bstr_alloc(nullptr, 3);
    ASSERT_NE(zeros, nullptr);
    EXPECT_EQ(qti_bstr_length(zeros), 3u);
    EXPECT_EQ(zeros[0] | zeros[1] | zeros[2] | zeros[3], 0);
    qti_bstr_free(zeros);
}

TEST(CountedWideString, LengthBeyondTheByteCounterIsRefused) {
    // The byte length is 32 bits: more units than it can count give null
    // instead of a wrapped length.
    EXPECT_EQ(qti_bstr_alloc(nullptr, QTI_STRING_MAX_UNITS + 1), nullptr);
    EXPECT_EQ(qti_bstr_alloc(nullptr, 0xFFFFFFFFu), nullptr);
    EXPECT_EQ(qti_ustr_alloc(nullptr, 0xFFFFFFFFu), nullptr);
}

TEST(CountedWideString, CopyIsIndependentOfItsSource) {
    const QString text = QStringLiteral("Nómina ñandú €");
    WideString original(text);
    WideString copy(original);
    ASSERT_NE(copy.get(), original.get());
    original.get()[0] = u'X';
    EXPECT_EQ(copy.toQString(), text);
    EXPECT_EQ(copy.length(), std::uint32_t(text.size()));

    WideString assigned;
    assigned = copy;
    EXPECT_EQ(assigned.toQString(), text);
    WideString moved(std::move(assigned));
    EXPECT_EQ(moved.toQString(), text);
    EXPECT_EQ(assigned.get(), nullptr);
}

TEST(CountedWideString, AssigningThroughTheVariableReleasesWhatItHeld) {
    // Twice into the same variable: the first string must be freed (the
    // leak checker of the sanitizer build notices if it is not), the
    // variable holds the second.
    WideString variable;
    assignFresh(variable.address(), QStringLiteral("uno"));
    assignFresh(variable.address(), QStringLiteral("dos"));
    EXPECT_EQ(variable.toQString(), QStringLiteral("dos"));

    QtiBStr raw = variable.release();
    EXPECT_EQ(variable.get(), nullptr);
    WideString adopted = WideString::adopt(raw);
    EXPECT_EQ(adopted.toQString(), QStringLiteral("dos"));
}

TEST(ReferenceCountedString, CountAndLengthPrecedeTheText) {
    const qti_char16 units[] = {u'8', u'0', u'0'};
    QtiUStr s = qti_ustr_alloc(units, 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(wordBefore(s, 1), 3u); // length, nearest to the text
    EXPECT_EQ(wordBefore(s, 2), 1u); // reference count
    EXPECT_EQ(s[3], 0);
    EXPECT_EQ(qti_ustr_length(s), 3u);

    EXPECT_EQ(qti_ustr_addref(s), s);
    EXPECT_EQ(qti_ustr_refcount(s), 2);
    qti_ustr_release(s);
    EXPECT_EQ(qti_ustr_refcount(s), 1);
    qti_ustr_release(s); // the last reference frees it

    EXPECT_EQ(qti_ustr_addref(nullptr), nullptr);
    EXPECT_EQ(qti_ustr_length(nullptr), 0u);
    EXPECT_EQ(qti_ustr_refcount(nullptr), 0);
    qti_ustr_release(nullptr);
}

TEST(ReferenceCountedString, WrapperHoldsExactlyOneReference) {
    QtiUStr host = qti_ustr_alloc(u"600", 3);
    {
        UnicodeString borrowed = UnicodeString::retain(host);
        EXPECT_EQ(qti_ustr_refcount(host), 2);
        UnicodeString shared = borrowed;
        EXPECT_EQ(qti_ustr_refcount(host), 3);
        UnicodeString moved = std::move(shared);
        EXPECT_EQ(qti_ustr_refcount(host), 3);
        EXPECT_EQ(moved.toQString(), QStringLiteral("600"));
        moved = borrowed; // same string: the count must not drop to zero
        EXPECT_EQ(qti_ustr_refcount(host), 3);
    }
    EXPECT_EQ(qti_ustr_refcount(host), 1);
    qti_ustr_release(host);

    UnicodeString own(QStringLiteral("Cargo"));
    EXPECT_EQ(qti_ustr_refcount(own.get()), 1);
    EXPECT_EQ(own.toQString(), QStringLiteral("Cargo"));
    EXPECT_TRUE(UnicodeString().toQString().isEmpty());
}
