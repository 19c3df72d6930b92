#include "rtl/MessageValue.h"

#include <limits>

namespace rtl {

namespace {

// Characters that must not reach a terminal or a message box as they are.
bool needsEscape(char32_t c) {
    if (c == 0xFFFE || c == 0xFFFF || (c >= 0xD800 && c <= 0xDFFF))
        return true;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QString escape(char32_t c) {
    switch (c) {
    case u'\n':
        return QStringLiteral("\\n");
    case u'\r':
        return QStringLiteral("\\r");
    case u'\t':
        return QStringLiteral("\\t");
    default:
        break;
    }
    const QString hex = QString::number(uint(c), 16).toUpper();
    if (c < 0x100)
        return QStringLiteral("\\x") + hex.rightJustified(2, u'0');
    if (c < 0x10000)
        return QStringLiteral("\\u") + hex.rightJustified(4, u'0');
    return QStringLiteral("\\u{%1}").arg(hex);
}

// `text` with its characters escaped as needed, at most `limit` characters
// long. The cut falls between characters, never inside an escape or a
// surrogate pair, and leaves room for the ellipsis unless the whole text fits.
QString escaped(QStringView text, qsizetype limit, bool keepLineFeeds) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        const bool asEscape = needsEscape(c) && !(keepLineFeeds && c == u'\n');
        const QString piece = asEscape ? escape(c) : text.mid(i, units).toString();
        i += units - 1;
        const bool last = i + 1 >= text.size();
        if (shown.size() + piece.size() > limit - (last ? 0 : 1))
            return shown + QChar(0x2026);
        shown += piece;
    }
    return shown;
}

} // namespace

QString MessageValue(QStringView value) {
    return escaped(value, kMessageValueLength, false);
}

QString TerminalText(QStringView message) {
    return escaped(message, std::numeric_limits<qsizetype>::max(), true);
}

} // namespace rtl
