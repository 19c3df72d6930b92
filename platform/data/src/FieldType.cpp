/*
 * Maps field types to their "ft" names and sorts them into text, integer, float and date/time
 * groups, which other code tests instead of listing types itself. The groups do not overlap, and
 * Unknown, Boolean and Blob belong to none of them.
 */
#include "data/FieldType.h"

namespace data {

QString fieldTypeName(FieldType type) {
    switch (type) {
    case FieldType::Unknown:
        return QStringLiteral("ftUnknown");
    case FieldType::String:
        return QStringLiteral("ftString");
    case FieldType::FixedChar:
        return QStringLiteral("ftFixedChar");
    case FieldType::WideString:
        return QStringLiteral("ftWideString");
    case FieldType::SmallInt:
        // Spelled with a small "i", as is ftLargeint, so the names cannot be built by putting "ft"
        // before the enumerator.
        return QStringLiteral("ftSmallint");
    case FieldType::Integer:
        return QStringLiteral("ftInteger");
    case FieldType::Word:
        return QStringLiteral("ftWord");
    case FieldType::LargeInt:
        return QStringLiteral("ftLargeint");
    case FieldType::Boolean:
        return QStringLiteral("ftBoolean");
    case FieldType::Float:
        return QStringLiteral("ftFloat");
    case FieldType::Currency:
        return QStringLiteral("ftCurrency");
    case FieldType::Date:
        return QStringLiteral("ftDate");
    case FieldType::Time:
        return QStringLiteral("ftTime");
    case FieldType::DateTime:
        return QStringLiteral("ftDateTime");
    case FieldType::Blob:
        return QStringLiteral("ftBlob");
    case FieldType::Memo:
        return QStringLiteral("ftMemo");
    }
    // Reached by a value that matches no case; it shares its name with Unknown.
    return QStringLiteral("ftUnknown");
}

// Memo counts as text, Blob does not.
bool isTextType(FieldType type) {
    return type == FieldType::String || type == FieldType::FixedChar ||
           type == FieldType::WideString || type == FieldType::Memo;
}

bool isIntegerType(FieldType type) {
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::Word ||
           type == FieldType::LargeInt;
}

// Currency is grouped with Float, so displayText formats both through FormatFloat.
bool isFloatType(FieldType type) {
    return type == FieldType::Float || type == FieldType::Currency;
}

bool isDateTimeType(FieldType type) {
    return type == FieldType::Date || type == FieldType::Time || type == FieldType::DateTime;
}

} // namespace data
