/*
 * Turns variants into cells (null, number or UTF-8 bytes) and ranks two cells, so a search key or
 * filter literal can be set against a record value once both were converted with the same field
 * type.
 */
#include "Cell.h"

#include "TextCompare.h"

namespace data::detail {

bool comparesAsNumber(FieldType type) {
    return isIntegerType(type) || isFloatType(type) || isDateTimeType(type) ||
           type == FieldType::Boolean;
}

Cell cellOf(const rtl::Variant& value, FieldType type) {
    if (value.isEmptyOrNull())
        return Cell{};
    if (type == FieldType::Boolean)
        return Cell::ofNumber(value.toBool() ? 1 : 0);
    if (isDateTimeType(type))
        return Cell::ofNumber(value.toDateTime().value());
    if (comparesAsNumber(type))
        return Cell::ofNumber(value.toDouble());
    if (type == FieldType::Blob)
        return Cell::ofBytes(value.toBytes());
    return Cell::ofBytes(value.toString().toUtf8());
}

int compareCells(const Cell& a, const Cell& b, bool caseInsensitive) {
    // Cells of different kinds rank by enum order, so null comes before any number or text.
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    switch (a.kind) {
    case Cell::Null:
        return 0;
    case Cell::Number:
        return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
    case Cell::Text:
        return compareText(a.bytes(), b.bytes(), caseInsensitive);
    }
    return 0;
}

} // namespace data::detail
