#pragma once
// The Windows-1252 code page, which RTF escapes and legacy text files use.

#include <QByteArray>
#include <QChar>
#include <QString>

namespace reportkit {

/// The character of a Windows-1252 byte (0x80 to 0x9F hold the typographic
/// marks; the rest are as in Latin-1).
QChar windows1252(unsigned char byte);

QString fromWindows1252(const QByteArray& bytes);

} // namespace reportkit
