// Format: the runtime's printf-like directives.
#include "rtl/Format.h"

#include "ThousandsFixed.h"
#include "rtl/Exceptions.h"
#include "rtl/FormatSettings.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace rtl {

namespace {

// Does not return, so the code after each check can rely on the condition tested.
[[noreturn]] void formatError(const QString& format) {
    throw EConvertError(
        QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
}

QString fixed(double value, int decimals) {
    QString out = QString::number(value, 'f', decimals);
    const QChar dec = formatSettings().decimalSeparator;
    if (dec != QLatin1Char('.'))
        out.replace(QLatin1Char('.'), dec);
    return out;
}

// 1234.5 with precision 3 gives "1.23E+003": one digit before the separator and two after it. A
// negative precision means none was given.
QString scientific(double value, int precision) {
    // The runtime writes "%e" as d.ddddE+ddd with precision significant digits.
    const int digits = precision < 0 ? 15 : std::max(1, precision);
    QString s = QString::number(value, 'e', digits - 1);
    const int e = int(s.indexOf(QLatin1Char('e')));
    QString mantissa = s.left(e);
    QString exponent = s.mid(e + 1);
    // For a finite number Qt writes the exponent with a sign and at least two digits, so the first
    // character is the sign and the rest is padded to three.
    const QChar sign = exponent[0];
    exponent = exponent.mid(1).rightJustified(3, u'0');
    const QChar dec = formatSettings().decimalSeparator;
    if (dec != QLatin1Char('.'))
        mantissa.replace(QLatin1Char('.'), dec);
    return mantissa + QLatin1Char('E') + sign + exponent;
}

// Accepts dates as well as numbers, so a date can be printed as its day count.
double numberOf(const Variant& v, const QString& format) {
    if (!v.isNumeric() && v.type() != VarType::Date)
        formatError(format);
    return v.toDouble();
}

} // namespace

// Copies plain text and replaces one directive per turn, reading it with j while i stays on its
// '%'. `next` is the argument the coming directive takes. Any mismatch between directive and
// argument throws EConvertError, and no partial text is returned.
QString Format(const QString& format, std::initializer_list<Variant> argList) {
    const std::span<const Variant> args(argList.begin(), argList.size());
    QString out;
    std::size_t next = 0;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        // %[index:][-][width][.precision]type
        int j = i + 1;
        auto readNumber = [&](int& value) {
            bool any = false;
            value = 0;
            if (j < format.size() && format[j] == QLatin1Char('*')) {
                if (next >= args.size())
                    formatError(format);
                value = args[next++].toInt();
                ++j;
                return true;
            }
            while (j < format.size() && format[j].isDigit()) {
                value = value * 10 + format[j].digitValue();
                ++j;
                any = true;
            }
            return any;
        };
        int number = 0;
        const int start = j;
        // Digits here may be an index or a width, and the colon after them decides. In "%8d" there
        // is none, so j goes back and the 8 is read again as the width.
        if (readNumber(number) && j < format.size() && format[j] == QLatin1Char(':')) {
            // Later directives go on from here: "%1:s %s" prints arguments 1 and 2, counted from
            // 0. An index past the end is caught below, before the argument is read.
            next = std::size_t(number);
            ++j;
        } else {
            j = start;
        }
        bool left = false;
        if (j < format.size() && format[j] == QLatin1Char('-')) {
            left = true;
            ++j;
        }
        int width = -1, precision = -1;
        int value = 0;
        if (readNumber(value))
            width = value;
        if (j < format.size() && format[j] == QLatin1Char('.')) {
            ++j;
            // A point without digits means precision 0, while no point leaves -1, from which a
            // type can choose its default.
            precision = readNumber(value) ? value : 0;
        }
        // Reached when the format ends inside a directive, as in "100%".
        if (j >= format.size())
            formatError(format);
        // Type letters work in either case.
        const QChar type = format[j].toLower();
        if (next >= args.size())
            formatError(format);
        const Variant& arg = args[next++];
        QString text;
        switch (type.toLatin1()) {
        case 'd': {
            if (!arg.isIntegral())
                formatError(format);
            const std::int64_t v = arg.toInt64();
            text = QString::number(v < 0 ? -v : v);
            if (precision > 0)
                text = text.rightJustified(precision, u'0');
            // The sign goes on after the padding, so -42 with "%.5d" gives "-00042", five digits
            // plus the sign.
            if (v < 0)
                text.prepend(QLatin1Char('-'));
            break;
        }
        case 'u': {
            if (!arg.isIntegral())
                formatError(format);
            // A negative value appears as its unsigned 64-bit pattern: -1 gives
            // 18446744073709551615, and FFFFFFFFFFFFFFFF under "%x".
            text = QString::number(quint64(arg.toInt64()));
            if (precision > 0)
                text = text.rightJustified(precision, u'0');
            break;
        }
        case 'x': {
            if (!arg.isIntegral())
                formatError(format);
            text = QString::number(quint64(arg.toInt64()), 16).toUpper();
            if (precision > 0)
                text = text.rightJustified(precision, u'0');
            break;
        }
        case 'e':
            text = scientific(numberOf(arg, format), precision);
            break;
        case 'f':
            text = fixed(numberOf(arg, format), precision < 0 ? 2 : precision);
            break;
        case 'g':
            // Precision has no effect here, as FloatToStr uses its own fifteen digits.
            text = FloatToStr(numberOf(arg, format));
            break;
        case 'n':
        case 'm':
            // "%n" is the picture "#,##0.00" with the directive's number of decimals.
            text = detail::thousandsFixed(numberOf(arg, format), precision < 0 ? 2 : precision);
            break;
        case 's':
            // Numbers are refused and not converted. An empty or null argument is accepted.
            if (!arg.isString() && !arg.isEmptyOrNull())
                formatError(format);
            text = arg.toString();
            // Precision is a maximum length: "%.3s" turns "abcdef" into "abc".
            if (precision >= 0)
                text = text.left(precision);
            break;
        default:
            formatError(format);
        }
        // Width is a minimum: a longer text is kept whole.
        if (width > text.size())
            text = left ? text.leftJustified(width, QLatin1Char(' '))
                        : text.rightJustified(width, QLatin1Char(' '));
        // A format of one directive, as display formats are, gives its text as is.
        if (out.isEmpty())
            out = std::move(text);
        else
            out += text;
        // Leaves i on the type letter, and the loop's increment moves past it.
        i = j;
    }
    return out;
}

} // namespace rtl
