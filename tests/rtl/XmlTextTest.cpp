/*
 * Checks that rtl::XmlText drops the characters XML 1.0 does not allow, keeps the others in order,
 * and returns the same shared string when there is nothing to drop.
 */
#include "rtl/XmlText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(XmlText, LeavesOutWhatXmlCannotHoldAndKeepsTheRest) {
    struct Case {
        const char* why;
        QString text;
        QString kept;
    };
    // The literal is split after \x01 because a hex escape would take the following b as another
    // digit. The zero character needs the explicit length 3, or fromUtf16 would stop at it.
    const Case cases[] = {
        {"plain text is kept", u"NETO A PAGAR"_s, u"NETO A PAGAR"_s},
        {"tab, line feed and carriage return are allowed", u"a\tb\nc\rd"_s, u"a\tb\nc\rd"_s},
        {"other controls below U+0020 are not", u"a\x01"_s + u"b\x1b\x7f"_s, u"ab\x7f"_s},
        {"the zero character is not", QString::fromUtf16(u"a\0b", 3), u"ab"_s},
        {"U+FFFE and U+FFFF are not characters", u"x\uFFFEy\uFFFFz"_s, u"xyz"_s},
        {"a lone high surrogate goes", u"x"_s + QChar(0xD800) + u"y"_s, u"xy"_s},
        {"a lone low surrogate goes", u"x"_s + QChar(0xDC00) + u"y"_s, u"xy"_s},
        {"a surrogate pair is one character and stays", u"a\U0001F600b"_s, u"a\U0001F600b"_s},
        {"U+FFFD stays", u"\uFFFD"_s, u"\uFFFD"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(rtl::XmlText(c.text), c.kept);
    }
}

TEST(XmlText, AClearTextIsNotCopied) {
    const QString text = QString::fromLatin1("Reporte Acumulado Mes Concepto");
    // Equal contents are not enough here: both strings must point to the same data.
    EXPECT_TRUE(rtl::XmlText(text).isSharedWith(text));
}
