#pragma once
// Texts bound for files written as XML (workbooks, web pages).

#include <QString>

namespace rtl {

/// `text` without the characters XML cannot hold: the controls below U+0020
/// other than tab, line feed and carriage return, lone surrogates, U+FFFE and
/// U+FFFF. A text that has none (the usual case) is returned as it is, without
/// a copy.
QString XmlText(const QString& text);

} // namespace rtl
