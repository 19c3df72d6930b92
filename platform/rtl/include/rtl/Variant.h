#pragma once
// Variant: a value with a type tag, as the data sets, the query opener and the
// report templates exchange them. Empty (never assigned) and Null (assigned
// "no value") are distinct.

#include "rtl/DateTime.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace rtl {

enum class VarType : std::uint8_t {
    Empty,
    Null,
    SmallInt, // 16-bit signed
    Integer,  // 32-bit signed
    ShortInt, // 8-bit signed
    Byte,     // 8-bit unsigned
    Word,     // 16-bit unsigned
    LongWord, // 32-bit unsigned
    Int64,
    UInt64,
    Single,
    Double,
    Currency, // fixed point, four decimals
    Date,
    OleStr,
    StrArg,
    UStrArg,
    String,  // 8-bit string
    UString, // Unicode string
    Boolean,
    Blob, // bytes (images, rich text)
};

class Variant {
public:
    /// An empty (unassigned) variant.
    Variant() = default;

    Variant(bool v);
    Variant(int v);               // Integer
    Variant(std::int64_t v);      // Int64
    Variant(double v);            // Double
    Variant(TDateTime v);         // Date
    Variant(const QString& v);    // UString
    Variant(const char16_t* v);   // UString
    Variant(const QByteArray& v); // Blob

    static Variant null();
    static Variant fromSmallInt(std::int16_t v);
    static Variant fromWord(std::uint16_t v);
    static Variant fromLongWord(std::uint32_t v);
    static Variant fromByte(std::uint8_t v);
    static Variant fromShortInt(std::int8_t v);
    static Variant fromUInt64(std::uint64_t v);
    static Variant fromSingle(float v);
    static Variant fromCurrency(double v);
    /// Any tag holding a string (OleStr, String, StrArg, UStrArg, UString).
    static Variant fromString(const QString& v, VarType stringType);

    VarType type() const { return type_; }
    bool isEmpty() const { return type_ == VarType::Empty; }
    bool isNull() const { return type_ == VarType::Null; }
    bool isEmptyOrNull() const { return isEmpty() || isNull(); }
    bool isIntegral() const;
    bool isFloat() const; // Single, Double, Currency
    bool isNumeric() const { return isIntegral() || isFloat(); }
    bool isString() const;

    /// Conversions as the runtime performs them; a conversion that cannot be
    /// made throws EVariantError (null or empty to a number) or EConvertError
    /// (a text that is no number or date). Empty and Null read as "" in toString.
    QString toString() const;
    std::int64_t toInt64() const;
    int toInt() const;
    double toDouble() const;
    TDateTime toDateTime() const;
    bool toBool() const;
    QByteArray toBytes() const;

    /// Variant equality: numbers (and dates) compare by value across tags,
    /// strings compare exactly, a string against a number compares as numbers
    /// when the string converts, Empty equals Empty and Null equals Null.
    friend bool operator==(const Variant& a, const Variant& b);

private:
    VarType type_ = VarType::Empty;
    union {
        std::int64_t i;
        std::uint64_t u;
        double d;
        bool b;
    } num_{0};
    QString str_;
    QByteArray bytes_;
};

} // namespace rtl
