#pragma once
// Data types of fields and parameters, as the database framework names them.

#include <QString>

#include <cstdint>

namespace data {

enum class FieldType : std::uint8_t {
    Unknown,
    String,     // 8-bit text of at most Size characters (variable length)
    FixedChar,  // 8-bit text of a fixed-width column
    WideString, // Unicode text
    SmallInt,   // 16-bit signed
    Integer,    // 32-bit signed
    Word,       // 16-bit unsigned
    LargeInt,   // 64-bit signed
    Boolean,
    Float,    // double
    Currency, // double with four decimals
    Date,
    Time,
    DateTime,
    Blob, // bytes (images)
    Memo, // long text
};

/// "ftString", "ftSmallint", ... the framework's names, for messages.
QString fieldTypeName(FieldType type);

bool isTextType(FieldType type);
bool isIntegerType(FieldType type);
bool isFloatType(FieldType type);
bool isDateTimeType(FieldType type);

} // namespace data
