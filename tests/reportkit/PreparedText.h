#pragma once
// Reading prepared pages back in tests: the texts a page shows, in order.

#include "reportkit/Prepared.h"

#include <QString>
#include <QStringList>

#include <optional>

inline QStringList pageTexts(const reportkit::PreparedReport& r, int page) {
    QStringList out;
    const reportkit::PreparedPage& p = r.pages().at(std::size_t(page));
    for (const reportkit::Item& it : p.items())
        if (it.kind == reportkit::ItemKind::Text)
            out << p.text(it);
    return out;
}

/// The first text item whose text is `text`; nullptr when none.
inline const reportkit::Item* findText(const reportkit::PreparedPage& p, const QString& text) {
    for (const reportkit::Item& it : p.items())
        if (it.kind == reportkit::ItemKind::Text && p.text(it) == text)
            return &it;
    return nullptr;
}

/// As findText, lines of a wrapped text joined by a blank.
inline const reportkit::Item* findWrapped(const reportkit::PreparedPage& p, const QString& text) {
    for (const reportkit::Item& it : p.items())
        if (it.kind == reportkit::ItemKind::Text &&
            p.text(it).replace(QLatin1Char('\n'), QLatin1Char(' ')) == text)
            return &it;
    return nullptr;
}

inline int countText(const reportkit::PreparedReport& r, const QString& text) {
    int n = 0;
    for (int i = 0; i < r.pageCount(); ++i)
        n += int(pageTexts(r, i).count(text));
    return n;
}
