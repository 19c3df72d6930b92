/*
 * Runs a table of strings through rtl::MessageValue, which makes control characters visible and
 * shortens long values, and compares the exact result and its length with what a message may show.
 */
#include "rtl/MessageValue.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(MessageValue, ShowsControlCharactersEscapedAndLongValuesCut) {
    struct Case {
        const char* why;
        QString value;
        QString shown;
    };
    // Exactly at the limit, so it must come back without an ellipsis.
    const QString eighty(80, u'a');
    const Case cases[] = {
        {"a plain value is shown as it is", u"COD_CONC=1"_s, u"COD_CONC=1"_s},
        {"accents and other letters are text, not controls", u"Año Ñandú €"_s, u"Año Ñandú €"_s},
        {"a line break would start a line of its own", u"a\nb\r\tc"_s, u"a\\nb\\r\\tc"_s},
        {"an escape sequence would act on the terminal", u"\x1b[2J\x1b]0;x\x07"_s,
         u"\\x1B[2J\\x1B]0;x\\x07"_s},
        {"a C1 control is a terminal escape too", QString(QChar(0x9B)) + u"31m"_s, u"\\x9B31m"_s},
        {"a bidirectional override would reorder the message", u"abc\u202Edef"_s,
         u"abc\\u202Edef"_s},
        {"a lone surrogate is no character", u"x"_s + QChar(0xD800) + u"y"_s, u"x\\uD800y"_s},
        {"a character beyond the first plane stays whole", u"\U0001F600"_s, u"\U0001F600"_s},
        {"eighty characters fit", eighty, eighty},
        {"a longer value is cut to eighty, the last an ellipsis", QString(120000, u'a'),
         QString(79, u'a') + u"…"_s},
        {"an escape is never cut in two", QString(78, u'a') + u"\x1b\x1b"_s,
         QString(78, u'a') + u"…"_s},
        {"nor is a surrogate pair", QString(78, u'a') + u"\U0001F600b"_s,
         QString(78, u'a') + u"…"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const QString shown = rtl::MessageValue(c.value);
        EXPECT_EQ(shown, c.shown);
        // The length counts UTF-16 units of the escaped text. 78 letters and one \x1B of four
        // units would make 82, so the escape is dropped whole and the result is 78 letters and the
        // ellipsis, 79 units. The emoji takes two units and is dropped whole likewise.
        EXPECT_LE(shown.size(), rtl::kMessageValueLength);
    }
}
