#pragma once
// Names of fields, parameters and indexes compare ignoring letter case, as
// Qt's case-insensitive comparison compares them. A data set looks its names
// up on every open and every lookup, so names of ASCII characters (all of this
// system's) are compared here without folding each character through Qt's
// Unicode tables.

#include <QStringView>

namespace data::detail {

inline bool sameName(QStringView a, QStringView b) {
    const qsizetype n = a.size() < b.size() ? a.size() : b.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x == y)
            continue;
        // Characters are folded one by one, each to one of the same length,
        // so a difference between two ASCII ones decides; anything else is
        // Qt's to judge.
        if ((x | y) >= 0x80)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        const char16_t lx = (x >= u'A' && x <= u'Z') ? char16_t(x + 32) : x;
        const char16_t ly = (y >= u'A' && y <= u'Z') ? char16_t(y + 32) : y;
        if (lx != ly)
            return false;
    }
    return a.size() == b.size();
}

} // namespace data::detail
