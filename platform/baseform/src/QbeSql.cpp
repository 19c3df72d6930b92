/*
 * Works on SQL as plain text, without a full parse: a scanner that tracks quotes and parenthesis
 * depth finds the keywords and commas of the outer statement. columnasDelSelect uses it to learn
 * which expression stands behind each result name, and insertarCondiciones to decide between WHERE
 * and AND. The functions keep no state between calls and leave their arguments unchanged.
 */
#include "QbeSql.h"

#include <QRegularExpression>

namespace Upararep::qbe {

namespace {

// The underscore counts as part of a word, so FROM is not found inside FROM_DATE.
bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// Position of `word` (upper case) as a whole word at parenthesis depth 0 and
// outside quotes, from `from` on; -1 when absent.
qsizetype findKeyword(const QString& text, QLatin1StringView word, qsizetype from) {
    QChar quote;
    int depth = 0;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            // A doubled quote inside a literal closes it and opens it again at once, so the scan
            // stays right after 'it''s'.
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (depth == 0 && (i == 0 || !isWordChar(text[i - 1])) &&
                   text.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0) {
            const qsizetype end = i + word.size();
            if (end >= text.size() || !isWordChar(text[end]))
                return i;
        }
    }
    return -1;
}

// The items of a list split at commas of depth 0 outside quotes.
QStringList splitItems(const QString& list) {
    QStringList items;
    QChar quote;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QChar c = list[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c == u',' && depth == 0) {
            items.append(list.mid(start, i - start).trimmed());
            start = i + 1;
        }
    }
    // The last item has no comma after it. An empty list gives one empty item, which matches none
    // of the patterns in columnasDelSelect.
    items.append(list.mid(start).trimmed());
    return items;
}

} // namespace

QHash<QString, QString> columnasDelSelect(const QString& text) {
    QHash<QString, QString> columns;
    const qsizetype select = findKeyword(text, QLatin1StringView("SELECT"), 0);
    if (select < 0)
        return columns;
    const qsizetype listStart = select + 6;
    const qsizetype from = findKeyword(text, QLatin1StringView("FROM"), listStart);
    // Without a FROM, the length -1 takes the text to its end.
    const QString list = text.mid(listStart, from < 0 ? -1 : from - listStart);

    static const QRegularExpression path(QStringLiteral(R"(^(?:\w+\.)*(\w+)$)"));
    static const QRegularExpression aliased(QStringLiteral(R"(^(.*?\S)\s+(?:AS\s+)?(\w+)$)"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression withAs(QStringLiteral(R"(\sAS\s+\w+$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (const QString& item : splitItems(list)) {
        if (const auto m = path.match(item); m.hasMatch()) {
            // A plain column keeps its qualifier in the expression: "B.NOM_CONC" is stored under
            // NOM_CONC. A name that comes twice keeps its last expression.
            columns.insert(m.captured(1).toUpper(), item);
            continue;
        }
        // "expr AS name", or "expr name" when expr is a column or ends a call.
        const auto m = aliased.match(item);
        if (!m.hasMatch())
            continue;
        const QString expr = m.captured(1).trimmed();
        // The extra tests stop the end of an unnamed expression from passing as an alias: "A.X +
        // B" splits into "A.X +" and "B", and is left out.
        if (withAs.match(item).hasMatch() || path.match(expr).hasMatch() || expr.endsWith(u')'))
            columns.insert(m.captured(2).toUpper(), expr);
    }
    return columns;
}

qsizetype posicionOrderBy(const QString& text) {
    return text.toUpper().indexOf(QLatin1StringView("ORDER BY"));
}

// With one condition (X = :P), "SELECT X FROM T ORDER BY X" becomes "SELECT X FROM T WHERE (X =
// :P) ORDER BY X". Had the text a WHERE of its own, the joint would be AND.
QString insertarCondiciones(const QString& text, const QStringList& condiciones) {
    if (condiciones.isEmpty())
        return text;
    const qsizetype order = posicionOrderBy(text);
    const QString head = order < 0 ? text : text.left(order);
    const QString tail = order < 0 ? QString() : text.mid(order);
    const bool lines = head.endsWith(u'\n');
    // A WHERE inside a subquery does not count, since it belongs to another statement.
    const bool hasWhere = findKeyword(head, QLatin1StringView("WHERE"), 0) >= 0;

    QString added;
    for (qsizetype i = 0; i < condiciones.size(); ++i) {
        const QString joint =
            i == 0 && !hasWhere ? QStringLiteral("WHERE ") : QStringLiteral("AND ");
        if (lines)
            added += QStringLiteral("   ") + joint + condiciones[i] + QStringLiteral(" \r\n");
        else
            added += joint + condiciones[i] + u' ';
    }
    QString result = head;
    // Keeps the last word of the text apart from the added keyword.
    if (!lines && !result.isEmpty() && !result.back().isSpace())
        result += u' ';
    return result + added + tail;
}

// The escape character is escaped too, or it would swallow the character after it: "5%!" becomes
// "5!%!!".
QString escaparLike(const QString& value) {
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'!' || c == u'%' || c == u'_')
            escaped += u'!';
        escaped += c;
    }
    return escaped;
}

} // namespace Upararep::qbe
