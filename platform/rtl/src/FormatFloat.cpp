// FormatFloat: numbers by a picture such as "#,##0.00".
#include "rtl/Format.h"
#include "rtl/FormatSettings.h"

#include <algorithm>
#include <cmath>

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

QString groupDigits(const QString& digits, QChar separator) {
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[i];
        const int left = n - i - 1;
        // Counts the digits still to come: "1234567" gets a separator with 6 and with 3 left, and
        // none at the end.
        if (left > 0 && left % 3 == 0)
            out += separator;
    }
    return out;
}

// Writes the absolute value; the sign is the business of FormatFloat or of the negative section's
// own text.
QString applyFixed(const Picture& p, double value) {
    const FormatSettings& fs = formatSettings();
    const int decimals = p.decimalZeros + p.decimalHashes;
    // Rounds to the largest number of decimals the picture allows; the optional ones are then
    // taken off again. With "#.0#", 0.5 goes from "0.50" to ".5".
    QString text = QString::number(std::fabs(value), 'f', decimals);
    QString integer = text, fraction;
    const int dot = int(text.indexOf(QLatin1Char('.')));
    if (dot >= 0) {
        integer = text.left(dot);
        fraction = text.mid(dot + 1);
    }
    // Optional decimals are dropped from the right while they are zero.
    while (fraction.size() > p.decimalZeros && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // Leading zeros of the integer part show only where the picture asks for them.
    while (integer.startsWith(QLatin1Char('0')) && integer.size() > 0)
        integer.remove(0, 1);
    if (integer.size() < p.integerZeros)
        integer = integer.rightJustified(p.integerZeros, QLatin1Char('0'));
    // Grouping comes after the zero padding, so padded zeros are grouped as well.
    if (p.grouping)
        integer = groupDigits(integer, fs.thousandSeparator);
    QString out = p.prefix + integer;
    // No decimals left means no separator either: 2 with "0.##" is "2".
    if (!fraction.isEmpty())
        out += fs.decimalSeparator + fraction;
    return out + p.suffix;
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

} // namespace

QString FormatFloat(const QString& format, double value) {
    // An empty format means the general form, and NaN and infinity have no digits to fit a
    // picture.
    if (format.isEmpty() || std::isnan(value) || std::isinf(value))
        return FloatToStr(value);
    const QStringList parts = sections(format);
    const Picture positive = parse(parts.value(0));
    // The third section is chosen by the decimals of the first. It gets 0.0 instead of the value,
    // so that a section with more decimals does not show the small remainder.
    if (parts.size() >= 3 && !parts[2].isEmpty() && isZeroAt(positive, value))
        return apply(parse(parts[2]), 0.0);
    // No minus is added here; the section has to show the sign itself, as "(0.00)" does when it
    // writes -5 as "(5.00)".
    if (value < 0 && parts.size() >= 2 && !parts[1].isEmpty())
        return apply(parse(parts[1]), value);
    QString out = apply(positive, value);
    // A negative value that rounds to zero gets no minus: -0.004 with "0.00" is "0.00". Otherwise
    // the minus goes before the prefix.
    if (value < 0 && !isZeroAt(positive, value))
        out.prepend(QLatin1Char('-'));
    return out;
}

} // namespace rtl
