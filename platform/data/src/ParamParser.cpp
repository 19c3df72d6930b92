/*
 * Finds the ':name' markers in a command text and rewrites them in another notation. Both public
 * functions run the same scanner, so they agree on what is a marker and what is a quoted literal
 * or an escaped colon. The scanner reports offsets from left to right, and the callbacks build
 * their result from them.
 */
#include "data/ParamParser.h"

#include "Names.h"
#include "rtl/Exceptions.h"

#include <QStringList>

namespace data {

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Walks the text and calls onMarker for each parameter marker, onEscapedColon
// for each "::"; quoted literals are skipped whole (a doubled quote inside one
// is part of it).
template <typename Marker, typename Escaped>
void scan(const QString& text, Marker onMarker, Escaped onEscapedColon) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote needs no case of its own: it closes one literal and at once opens
            // the next, with nothing between them to be read as a marker.
            qsizetype j = i + 1;
            while (j < n && text[j] != c)
                ++j;
            i = j; // the closing quote, or the end of an unterminated literal
            continue;
        }
        if (c != QLatin1Char(':'))
            continue;
        if (i + 1 < n && text[i + 1] == QLatin1Char(':')) {
            onEscapedColon(i);
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && isNameChar(text[j]))
            ++j;
        // A colon with no name after it, as in ':=', stays plain text.
        if (j > i + 1) {
            onMarker(ParamOccurrence{i, j - i, text.mid(i + 1, j - i - 1)});
            i = j - 1;
        }
    }
}

} // namespace

std::vector<ParamOccurrence> findParams(const QString& commandText) {
    std::vector<ParamOccurrence> out;
    scan(
        commandText, [&](ParamOccurrence o) { out.push_back(std::move(o)); }, [](qsizetype) {});
    return out;
}

QString replaceParams(const QString& commandText, const QStringList& names,
                      QString (*makeMarker)(int index)) {
    QString out;
    out.reserve(commandText.size() + 16);
    qsizetype copied = 0;
    scan(
        commandText,
        [&](const ParamOccurrence& o) {
            // The first match wins, and a name that occurs twice in the text gets the same index
            // both times.
            qsizetype index = -1;
            for (qsizetype k = 0; k < names.size() && index < 0; ++k) {
                if (detail::sameName(names[k], o.name))
                    index = k;
            }
            if (index < 0)
                throw rtl::Exception(QStringLiteral("Parameter '%1' not found").arg(o.name));
            out += QStringView(commandText).mid(copied, o.offset - copied);
            out += makeMarker(int(index));
            copied = o.offset + o.length;
        },
        [&](qsizetype offset) {
            // Copies through the first colon and skips the second: 'a::b' gives 'a:b'.
            out += QStringView(commandText).mid(copied, offset - copied + 1);
            copied = offset + 2;
        });
    out += QStringView(commandText).mid(copied);
    return out;
}

} // namespace data
