#include "rtl/XmlText.h"

namespace rtl {

namespace {

// Whether the UTF-16 unit at `i` starts a character XML cannot hold; `pair`
// tells that it starts a valid surrogate pair, which XML can.
bool forbidden(const QString& text, qsizetype i, bool& pair) {
    const char16_t c = text[i].unicode();
    pair = false;
    if (c < 0x20)
        return c != u'\t' && c != u'\n' && c != u'\r';
    if (c == 0xFFFE || c == 0xFFFF)
        return true;
    if (QChar::isHighSurrogate(c)) {
        pair = i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode());
        return !pair;
    }
    return QChar::isLowSurrogate(c);
}

} // namespace

QString XmlText(const QString& text) {
    qsizetype i = 0;
    bool pair = false;
    while (i < text.size() && !forbidden(text, i, pair))
        i += pair ? 2 : 1;
    if (i == text.size())
        return text;
    QString kept = text.left(i);
    kept.reserve(text.size());
    while (i < text.size()) {
        const bool drop = forbidden(text, i, pair);
        const qsizetype units = pair ? 2 : 1;
        if (!drop)
            kept += QStringView(text).mid(i, units);
        i += units;
    }
    return kept;
}

} // namespace rtl
