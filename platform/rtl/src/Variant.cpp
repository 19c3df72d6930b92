#include "rtl/Variant.h"

#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "rtl/FormatSettings.h"
#include "rtl/MessageValue.h"

#include <cmath>
#include <limits>

namespace rtl {

namespace {

// Does not return, so a conversion can end with it where it has no value to give.
[[noreturn]] void castError(VarType from, const char* to) {
    throw EVariantError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                            .arg(int(from))
                            .arg(QLatin1String(to)));
}

} // namespace

Variant::Variant(bool v)
    : type_(VarType::Boolean) {
    num_.b = v;
}
Variant::Variant(int v)
    : type_(VarType::Integer) {
    num_.i = v;
}
Variant::Variant(std::int64_t v)
    : type_(VarType::Int64) {
    num_.i = v;
}
Variant::Variant(double v)
    : type_(VarType::Double) {
    num_.d = v;
}
Variant::Variant(TDateTime v)
    : type_(VarType::Date) {
    num_.d = v.value();
}
Variant::Variant(const QString& v)
    : type_(VarType::UString)
    , str_(v) {}
Variant::Variant(const char16_t* v)
    : type_(VarType::UString)
    , str_(QString::fromUtf16(v)) {}
Variant::Variant(const QByteArray& v)
    : type_(VarType::Blob)
    , bytes_(v) {}

Variant Variant::null() {
    Variant v;
    v.type_ = VarType::Null;
    return v;
}

// Built as an Integer so that the value lands in num_.i; only the tag tells the width.
Variant Variant::fromSmallInt(std::int16_t v) {
    Variant r{int(v)};
    r.type_ = VarType::SmallInt;
    return r;
}

Variant Variant::fromWord(std::uint16_t v) {
    Variant r{int(v)};
    r.type_ = VarType::Word;
    return r;
}

// Goes through 64 bits because int cannot hold the upper half of the range, such as 4294967295.
Variant Variant::fromLongWord(std::uint32_t v) {
    Variant r{std::int64_t(v)};
    r.type_ = VarType::LongWord;
    return r;
}

Variant Variant::fromByte(std::uint8_t v) {
    Variant r{int(v)};
    r.type_ = VarType::Byte;
    return r;
}

Variant Variant::fromShortInt(std::int8_t v) {
    Variant r{int(v)};
    r.type_ = VarType::ShortInt;
    return r;
}

// Readers must test for UInt64 before isIntegral(), which is true for it as well but leads to
// num_.i.
Variant Variant::fromUInt64(std::uint64_t v) {
    Variant r;
    r.type_ = VarType::UInt64;
    r.num_.u = v;
    return r;
}

// Widening keeps the float's own error: 0.1f does not compare equal to the Double 0.1.
Variant Variant::fromSingle(float v) {
    Variant r{double(v)};
    r.type_ = VarType::Single;
    return r;
}

// 1.23456 is scaled to 12345.6, rounded to 12346 and kept as 1.2346. Halves go away from zero
// here, unlike in toInt64.
Variant Variant::fromCurrency(double v) {
    // Currency keeps four decimals exactly.
    Variant r{std::round(v * 10000.0) / 10000.0};
    r.type_ = VarType::Currency;
    return r;
}

// A tag that is no string type is ignored and the result stays a UString, so text never sits under
// a numeric tag.
Variant Variant::fromString(const QString& v, VarType stringType) {
    Variant r{v};
    switch (stringType) {
    case VarType::OleStr:
    case VarType::StrArg:
    case VarType::UStrArg:
    case VarType::String:
    case VarType::UString:
        r.type_ = stringType;
        break;
    default:
        break;
    }
    return r;
}

bool Variant::isIntegral() const {
    switch (type_) {
    case VarType::SmallInt:
    case VarType::Integer:
    case VarType::ShortInt:
    case VarType::Byte:
    case VarType::Word:
    case VarType::LongWord:
    case VarType::Int64:
    case VarType::UInt64:
        return true;
    default:
        return false;
    }
}

bool Variant::isFloat() const {
    return type_ == VarType::Single || type_ == VarType::Double || type_ == VarType::Currency;
}

bool Variant::isString() const {
    switch (type_) {
    case VarType::OleStr:
    case VarType::StrArg:
    case VarType::UStrArg:
    case VarType::String:
    case VarType::UString:
        return true;
    default:
        return false;
    }
}

QString Variant::toString() const {
    // Empty and null read as an empty text here, while the numeric conversions throw for them.
    if (isEmptyOrNull())
        return QString();
    if (isString())
        return str_;
    if (type_ == VarType::UInt64)
        return QString::number(num_.u);
    if (isIntegral())
        return IntToStr(num_.i);
    if (isFloat())
        return FloatToStr(num_.d);
    if (type_ == VarType::Date)
        return DateTimeToStr(TDateTime(num_.d));
    if (type_ == VarType::Boolean)
        return num_.b ? QStringLiteral("True") : QStringLiteral("False");
    return QString::fromLatin1(bytes_);
}

std::int64_t Variant::toInt64() const {
    if (type_ == VarType::UInt64)
        return std::int64_t(num_.u);
    if (isIntegral())
        return num_.i;
    if (isFloat() || type_ == VarType::Date) {
        // Rounds half to even, as the runtime's variant conversion does.
        const double r = std::nearbyint(num_.d);
        // Negated so that NaN, for which both comparisons are false, is refused too.
        if (!(r >= double(std::numeric_limits<std::int64_t>::min()) &&
              r <= double(std::numeric_limits<std::int64_t>::max())))
            castError(type_, "Int64");
        return std::int64_t(r);
    }
    if (type_ == VarType::Boolean)
        return num_.b ? -1 : 0;
    if (isString()) {
        bool ok = false;
        const QString t = Trim(str_);
        const qlonglong v = t.toLongLong(&ok);
        if (ok)
            return v;
        const double d = Variant(t).toDouble();
        return Variant(d).toInt64();
    }
    castError(type_, "Int64");
}

int Variant::toInt() const {
    const std::int64_t v = toInt64();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        castError(type_, "Integer");
    return int(v);
}

double Variant::toDouble() const {
    if (type_ == VarType::UInt64)
        return double(num_.u);
    if (isIntegral())
        return double(num_.i);
    if (isFloat() || type_ == VarType::Date)
        return num_.d;
    if (type_ == VarType::Boolean)
        return num_.b ? -1.0 : 0.0;
    if (isString()) {
        const QString t = Trim(str_);
        const QChar dec = formatSettings().decimalSeparator;
        // With a decimal comma, "3,5" and "3.5" both read as 3.5. Grouping is not removed:
        // "1.234,5" turns into "1.234.5" and is rejected.
        QString normal = t;
        if (dec != QLatin1Char('.'))
            normal.replace(dec, QLatin1Char('.'));
        bool ok = false;
        const double d = normal.toDouble(&ok);
        if (!ok)
            throw EConvertError(
                QStringLiteral("'%1' is not a valid floating point value").arg(MessageValue(t)));
        return d;
    }
    castError(type_, "Double");
}

// Numbers are taken as the date's own numeric value; Boolean, blob, empty and null throw.
TDateTime Variant::toDateTime() const {
    if (type_ == VarType::Date || isFloat())
        return TDateTime(num_.d);
    if (isIntegral())
        return TDateTime(toDouble());
    if (isString())
        return StrToDateTime(str_);
    castError(type_, "Date");
}

bool Variant::toBool() const {
    if (type_ == VarType::Boolean)
        return num_.b;
    if (isNumeric())
        return toDouble() != 0.0;
    if (isString()) {
        const QString t = Trim(str_);
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        // Other words are read as numbers: "0" is false, "-1" is true, and "yes" throws
        // EConvertError.
        return toDouble() != 0.0;
    }
    castError(type_, "Boolean");
}

QByteArray Variant::toBytes() const {
    // A blob must leave before toString(): read as Latin-1 and written as UTF-8, the byte 0xE9
    // would come out as two.
    if (type_ == VarType::Blob)
        return bytes_;
    if (isEmptyOrNull())
        return QByteArray();
    return toString().toUtf8();
}

bool operator==(const Variant& a, const Variant& b) {
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() && b.isEmpty();
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // Two texts compare character by character, so "1" and "1.0" differ, although the Integer 1
    // equals both.
    if (a.isString() && b.isString())
        return a.str_ == b.str_;
    if (a.type_ == VarType::Blob || b.type_ == VarType::Blob)
        return a.type_ == b.type_ && a.bytes_ == b.bytes_;
    if (a.type_ == VarType::Boolean && b.type_ == VarType::Boolean)
        return a.num_.b == b.num_.b;
    if (a.type_ == VarType::UInt64 && b.type_ == VarType::UInt64)
        return a.num_.u == b.num_.u;
    // Compared as integers because 2^53 and 2^53 + 1 become the same double.
    if (a.isIntegral() && b.isIntegral() && a.type_ != VarType::UInt64 &&
        b.type_ != VarType::UInt64)
        return a.num_.i == b.num_.i;
    try {
        // Mixed kinds meet as doubles, so True equals -1 and not 1.
        return a.toDouble() == b.toDouble();
    } catch (const Exception&) {
        return false; // a text that is no number differs from every number
    }
}

} // namespace rtl
