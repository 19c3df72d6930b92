/*
 * Orders UTF-8 strings and tests prefixes, with or without regard to case. Pure ASCII input is
 * handled byte by byte without allocating; otherwise ignoring case goes through QString. Only
 * compareText() ignores trailing blanks.
 */
#include "TextCompare.h"

#include <QString>

#include <algorithm>
#include <cstring>

namespace data::detail {

namespace {

// Only narrows the view. A string of blanks becomes empty and so equals an empty one; tabs are
// kept.
QByteArrayView withoutTrailingBlanks(QByteArrayView v) {
    qsizetype n = v.size();
    while (n > 0 && v[n - 1] == ' ')
        --n;
    return v.first(n);
}

bool isAscii(QByteArrayView v) {
    return std::all_of(v.begin(), v.end(), [](char c) { return (c & 0x80) == 0; });
}

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

int sign(qsizetype v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

} // namespace

int compareText(QByteArrayView a, QByteArrayView b, bool caseInsensitive) {
    a = withoutTrailingBlanks(a);
    b = withoutTrailingBlanks(b);
    if (!caseInsensitive) {
        // UTF-8 byte order is code point order.
        const qsizetype n = std::min(a.size(), b.size());
        // The check on n keeps memcmp() away from the null pointer an empty view may hold.
        const int c = n > 0 ? std::memcmp(a.data(), b.data(), std::size_t(n)) : 0;
        // With equal common bytes the shorter string comes first: "ab" before "abc".
        return c != 0 ? (c < 0 ? -1 : 1) : sign(a.size() - b.size());
    }
    if (isAscii(a) && isAscii(b)) {
        const qsizetype n = std::min(a.size(), b.size());
        for (qsizetype i = 0; i < n; ++i) {
            const unsigned char x = static_cast<unsigned char>(asciiLower(a[i]));
            const unsigned char y = static_cast<unsigned char>(asciiLower(b[i]));
            if (x != y)
                return x < y ? -1 : 1;
        }
        return sign(a.size() - b.size());
    }
    // One non-ASCII byte in either string sends both here.
    const QString x = QString::fromUtf8(a).toCaseFolded();
    const QString y = QString::fromUtf8(b).toCaseFolded();
    return sign(x.compare(y));
}

bool startsWithText(QByteArrayView text, QByteArrayView prefix, bool caseInsensitive) {
    if (!caseInsensitive)
        return text.startsWith(prefix);
    if (isAscii(text) && isAscii(prefix)) {
        // Keeps text[i] in bounds. An empty prefix matches every text.
        if (prefix.size() > text.size())
            return false;
        for (qsizetype i = 0; i < prefix.size(); ++i) {
            if (asciiLower(text[i]) != asciiLower(prefix[i]))
                return false;
        }
        return true;
    }
    return QString::fromUtf8(text).startsWith(QString::fromUtf8(prefix), Qt::CaseInsensitive);
}

} // namespace data::detail
