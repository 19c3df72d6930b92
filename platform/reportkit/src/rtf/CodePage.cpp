/*
 * Converts Windows-1252 bytes to UTF-16 one at a time, each byte giving exactly one unit, so no
 * input can fail.
 */
#include "CodePage.h"

namespace reportkit {

QChar windows1252(unsigned char byte) {
    // Indexed by byte minus 0x80: 0x93 reads entry 19, U+201C.
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    if (byte >= 0x80 && byte < 0xA0)
        return QChar(high[byte - 0x80]);
    return QChar(char16_t(byte));
}

QString fromWindows1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes)
        out += windows1252(static_cast<unsigned char>(c));
    return out;
}

} // namespace reportkit
