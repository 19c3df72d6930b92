#pragma once
// A value the user typed (or a database sent), as a message shows it.

#include <QString>
#include <QStringView>

namespace rtl {

/// The longest a message shows of one value, in characters.
inline constexpr int kMessageValueLength = 80;

/// `value` ready to be quoted in a message: control and formatting characters
/// (line breaks, escape sequences, bidirectional overrides, lone surrogates)
/// written as escapes ("\n", "\t", "\x1B", "\u202E"), so that nothing in the
/// value acts on the terminal or on the layout of the message. When the text so
/// written is longer than kMessageValueLength characters it is cut to that
/// length, the last one an ellipsis ("…"). The caller adds the quotes.
QString MessageValue(QStringView value);

/// A whole message as a terminal may show it: the characters MessageValue
/// escapes written the same way, except the line feeds between its lines;
/// nothing is cut.
QString TerminalText(QStringView message);

} // namespace rtl
