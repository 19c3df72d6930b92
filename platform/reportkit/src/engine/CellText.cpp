/*
 * Cuts a cell's text in one pass from left to right. Characters gather as a literal until a
 * bracket pair with something inside it closes; that pushes the gathered literal first and the
 * expression after it, so the parts keep the text's order.
 */
#include "CellText.h"

namespace reportkit {

namespace {

// Index of the ']' that closes the '[' at `open`, or -1.
qsizetype closingBracket(const QString& text, qsizetype open) {
    int depth = 0;
    QChar quote;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text[i];
        // Inside quotes only the same quote character counts, so the quoted ']' in [f(']')] closes
        // nothing.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            quote = c;
        else if (c == QLatin1Char('['))
            ++depth;
        else if (c == QLatin1Char(']') && --depth == 0)
            return i;
    }
    return -1;
}

} // namespace

std::vector<TextPart> splitExpressions(const QString& text) {
    std::vector<TextPart> parts;
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == QLatin1Char('[')) {
            const qsizetype close = closingBracket(text, i);
            if (close > i + 1) {
                const QString inner = text.mid(i + 1, close - i - 1).trimmed();
                if (!inner.isEmpty()) {
                    if (!literal.isEmpty())
                        parts.push_back({false, literal});
                    literal.clear();
                    parts.push_back({true, inner});
                    i = close + 1;
                    continue;
                }
            }
        }
        // An unmatched '[' is kept alone and the scan goes on behind it: "[ [x]" gives the literal
        // "[ " and the expression "x".
        literal += text[i];
        ++i;
    }
    if (!literal.isEmpty())
        parts.push_back({false, literal});
    return parts;
}

} // namespace reportkit
