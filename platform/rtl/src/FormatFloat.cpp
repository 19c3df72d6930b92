// FormatFloat: numbers by a picture such as "#,##0.00".
#include "ThousandsFixed.h"
#include "rtl/Format.h"
#include "rtl/FormatSettings.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>

namespace rtl {

namespace {

// One section of a format, taken apart. parse fills it once and the apply functions only read it,
// so the same picture can serve for the zero test and for the output.
struct Picture {
    QString prefix;       // literal text before the first placeholder
    QString suffix;       // literal text after the last placeholder
    int integerZeros = 0; // '0' before the decimal point: minimum integer digits
    bool hasDecimalPoint = false;
    int decimalZeros = 0;  // '0' after the point: decimals always shown
    int decimalHashes = 0; // '#' after the zeros: decimals shown when not zero
    bool grouping = false; // a ',' before the decimal point
    bool scientific = false;
    bool exponentSign = false; // "E+": sign always; "E-": only when negative
    // Kept as written, so "e+" gives a small letter in the output.
    QChar exponentLetter;
    // Minimum number of exponent digits; a longer exponent is written in full.
    int exponentDigits = 0;
};

// Splits the sections at ';' outside quotes.
QStringList sections(const QString& format) {
    QStringList out;
    QString current;
    // The quote character that is open, or null outside quotes. The other kind of quote inside it
    // is plain text.
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            // The quotes stay in the section because parse still needs them to recognise literal
            // text.
            current += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            current += c;
        } else if (c == QLatin1Char(';')) {
            out << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last section has no ';' after it. As it is added even when empty, the list has at least
    // one entry.
    out << current;
    return out;
}

Picture parse(const QString& section) {
    Picture p;
    bool seenPlaceholder = false, afterPoint = false;
    // Literal text since the last placeholder. It is emptied at each placeholder, so what is left
    // at the end is the suffix.
    QString literal;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = section.indexOf(c, i + 1);
            const int stop = end < 0 ? section.size() : end;
            literal += section.mid(i + 1, stop - i - 1);
            i = stop;
            continue;
        }
        // An "E" without a sign after it is ordinary literal text.
        if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < section.size() &&
            (section[i + 1] == QLatin1Char('+') || section[i + 1] == QLatin1Char('-'))) {
            p.scientific = true;
            p.exponentLetter = c;
            p.exponentSign = section[i + 1] == QLatin1Char('+');
            i += 2;
            while (i < section.size() && section[i] == QLatin1Char('0')) {
                ++p.exponentDigits;
                ++i;
            }
            // The inner loop stops one past the last exponent zero and the outer loop steps on
            // again, so one step is taken back.
            --i;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!seenPlaceholder) {
                p.prefix = literal;
                seenPlaceholder = true;
            }
            literal.clear();
            if (afterPoint) {
                // In "0.0#" the zero is a decimal that always shows and the hash one that shows
                // when needed, so 1.5 gives "1.5" and 1.25 gives "1.25".
                if (c == QLatin1Char('0') && p.decimalHashes == 0)
                    ++p.decimalZeros;
                else
                    ++p.decimalHashes;
            } else if (c == QLatin1Char('0')) {
                ++p.integerZeros;
            } else if (p.integerZeros > 0) {
                // "0##" thus asks for three digits and writes 7 as "007", while "#,##0" asks for
                // one.
                ++p.integerZeros; // a '#' after a '0' still shows its digit
            }
            continue;
        }
        if (c == QLatin1Char('.') && !afterPoint) {
            if (!seenPlaceholder) {
                p.prefix = literal;
                seenPlaceholder = true;
            }
            literal.clear();
            afterPoint = true;
            p.hasDecimalPoint = true;
            continue;
        }
        // The comma's place does not matter: anywhere before the point it turns on grouping by
        // thousands.
        if (c == QLatin1Char(',') && !afterPoint) {
            p.grouping = true;
            continue;
        }
        literal += c;
    }
    // Without any placeholder the section is pure text and goes into the prefix.
    if (seenPlaceholder)
        p.suffix = literal;
    else
        p.prefix = literal;
    return p;
}

// `minus`: the text starts with a minus sign.
QString applyFixed(const Picture& p, double value, bool minus = false) {
    const FormatSettings& fs = formatSettings();
    const int decimals = p.decimalZeros + p.decimalHashes;
    const QString text = QString::number(std::fabs(value), 'f', decimals);
    QStringView integer = text, fraction;
    if (const qsizetype dot = text.indexOf(QLatin1Char('.')); dot >= 0) {
        integer = integer.first(dot);
        fraction = QStringView(text).sliced(dot + 1);
    }
    // Optional decimals are dropped from the right while they are zero.
    while (fraction.size() > p.decimalZeros && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // Leading zeros of the integer part show only where the picture asks for them.
    while (integer.startsWith(QLatin1Char('0')))
        integer = integer.sliced(1);
    const qsizetype digits = std::max<qsizetype>(integer.size(), p.integerZeros);
    const qsizetype padding = digits - integer.size();
    const qsizetype separators = p.grouping && digits > 0 ? (digits - 1) / 3 : 0;
    // Amounts are formatted cell after cell: the text is written in place,
    // into a string of its final size.
    QString out(qsizetype(minus) + p.prefix.size() + digits + separators +
                    (fraction.isEmpty() ? 0 : 1 + fraction.size()) + p.suffix.size(),
                Qt::Uninitialized);
    QChar* at = out.data();
    auto put = [&at](QStringView piece) {
        std::copy(piece.begin(), piece.end(), at);
        at += piece.size();
    };
    if (minus)
        *at++ = QLatin1Char('-');
    put(p.prefix);
    for (qsizetype i = 0; i < digits; ++i) {
        *at++ = i < padding ? QChar(u'0') : integer[i - padding];
        const qsizetype left = digits - i - 1;
        if (p.grouping && left > 0 && left % 3 == 0)
            *at++ = fs.thousandSeparator;
    }
    if (!fraction.isEmpty()) {
        *at++ = fs.decimalSeparator;
        put(fraction);
    }
    put(p.suffix);
    return out;
}

QString applyScientific(const Picture& p, double value) {
    const int decimals = p.decimalZeros + p.decimalHashes;
    const int intDigits = std::max(1, p.integerZeros);
    double v = std::fabs(value);
    int exponent = 0;
    // Zero has no logarithm, so it keeps exponent 0.
    if (v != 0.0) {
        // Leaves intDigits digits before the point: 12345 with "0.00E+00" gets exponent 4 and
        // mantissa 1.2345, written "1.23E+04".
        exponent = int(std::floor(std::log10(v))) - (intDigits - 1);
        v /= std::pow(10.0, exponent);
        // Rounding may add a digit. 9.999 with two decimals would show as "10.00E+00"; the test
        // sees 1000 >= 1000 and moves on to 0.9999 and exponent 1, which gives "1.00E+01".
        if (std::round(v * std::pow(10.0, decimals)) >= std::pow(10.0, intDigits + decimals)) {
            v /= 10.0;
            ++exponent;
        }
    }
    // A copy without prefix and suffix, as those must enclose the exponent too and are added in
    // the return below.
    Picture fixed = p;
    fixed.scientific = false;
    fixed.prefix.clear();
    fixed.suffix.clear();
    fixed.grouping = false;
    QString mantissa = applyFixed(fixed, v);
    QString exp = QString::number(std::abs(exponent)).rightJustified(p.exponentDigits, u'0');
    QString sign =
        exponent < 0 ? QStringLiteral("-") : (p.exponentSign ? QStringLiteral("+") : QString());
    return p.prefix + mantissa + p.exponentLetter + sign + exp + p.suffix;
}

QString apply(const Picture& p, double value) {
    return p.scientific ? applyScientific(p, value) : applyFixed(p, value);
}

bool isZeroAt(const Picture& p, double value) {
    const int decimals = p.decimalZeros + p.decimalHashes;
    // Tests the value as it will be shown, not as it is: 0.004 with two decimals counts as zero.
    return std::round(std::fabs(value) * std::pow(10.0, decimals)) == 0.0;
}

// A picture of one section: the sign shows unless the value rounds to zero.
QString withSign(const Picture& p, double value) {
    const bool minus = value < 0 && !isZeroAt(p, value);
    if (!p.scientific)
        return applyFixed(p, value, minus);
    QString out = applyScientific(p, value);
    if (minus)
        out.prepend(QLatin1Char('-'));
    return out;
}

// A format's sections, parsed.
struct FloatFormat {
    Picture positive;
    std::optional<Picture> negative; // a second section that is not empty
    std::optional<Picture> zero;     // a third section that is not empty
};

FloatFormat compile(const QString& format) {
    const QStringList parts = sections(format);
    FloatFormat f;
    f.positive = parse(parts.value(0));
    if (parts.size() >= 2 && !parts[1].isEmpty())
        f.negative = parse(parts[1]);
    if (parts.size() >= 3 && !parts[2].isEmpty())
        f.zero = parse(parts[2]);
    return f;
}

// A report formats thousands of amounts with the same few pictures: each is
// parsed once.
std::shared_ptr<const FloatFormat> compiled(const QString& format) {
    static std::mutex mutex;
    static QHash<QString, std::shared_ptr<const FloatFormat>> cache;
    const std::lock_guard lock(mutex);
    if (const auto it = cache.constFind(format); it != cache.constEnd())
        return *it;
    if (cache.size() >= 256)
        cache.clear();
    return *cache.insert(format, std::make_shared<const FloatFormat>(compile(format)));
}

} // namespace

QString FormatFloat(const QString& format, double value) {
    if (format.isEmpty() || std::isnan(value) || std::isinf(value))
        return FloatToStr(value);
    const std::shared_ptr<const FloatFormat> compiledFormat = compiled(format);
    const FloatFormat& f = *compiledFormat;
    if (f.zero && isZeroAt(f.positive, value))
        return apply(*f.zero, 0.0);
    if (value < 0 && f.negative)
        return apply(*f.negative, value);
    return withSign(f.positive, value);
}

QString detail::thousandsFixed(double value, int decimals) {
    if (std::isnan(value) || std::isinf(value))
        return FloatToStr(value);
    Picture p; // as parse("#,##0.00") gives it
    p.integerZeros = 1;
    p.hasDecimalPoint = decimals > 0;
    p.decimalZeros = std::max(0, decimals);
    p.grouping = true;
    return withSign(p, value);
}

} // namespace rtl
