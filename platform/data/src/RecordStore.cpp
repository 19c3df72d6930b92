/*
 * Maps field types to cell kinds and keeps the columns of a data set in step with one row count.
 * Loading sets up the columns, then appends a row and writes its cells; a cell left unwritten
 * stays null. The kind given to a column decides how an integer is stored in it.
 */
#include "RecordStore.h"

#include "rtl/Exceptions.h"

#include <QString>

#include <limits>

namespace data::detail {

CellKind cellKindOf(FieldType type) {
    switch (type) {
    case FieldType::SmallInt:
        return CellKind::Int16;
    case FieldType::Integer:
    // A Word goes up to 65535, more than a signed 16-bit cell can hold, so it shares the 32-bit
    // kind.
    case FieldType::Word:
        return CellKind::Int32;
    case FieldType::LargeInt:
        return CellKind::Int64;
    case FieldType::Boolean:
        return CellKind::Bool;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return CellKind::Double;
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::WideString:
    case FieldType::Memo:
    case FieldType::Blob:
        return CellKind::Bytes;
    case FieldType::Unknown:
        break;
    }
    throw rtl::Exception(QStringLiteral("Field type %1 cannot be stored").arg(fieldTypeName(type)));
}

void RecordStore::reset(std::vector<CellKind> kinds) {
    columns_.clear();
    columns_.reserve(kinds.size());
    for (const CellKind kind : kinds)
        columns_.emplace_back(kind);
    rows_ = 0;
}

void RecordStore::clear() {
    for (ColumnStore& c : columns_)
        c.clear();
    rows_ = 0;
}

std::uint32_t RecordStore::appendRow() {
    // Tested before the increment, which would otherwise wrap the count to 0 and make later rows
    // reuse the first ones.
    if (rows_ == std::numeric_limits<std::uint32_t>::max())
        throw rtl::Exception(QStringLiteral("Too many records"));
    const std::uint32_t row = rows_++;
    for (ColumnStore& c : columns_)
        c.reserve(rows_);
    return row;
}

void RecordStore::setInteger(std::uint32_t row, int col, std::int64_t value) {
    ColumnStore& c = column(col);
    switch (c.kind()) {
    case CellKind::Int16:
        // Narrowed first, then sign-extended to 64 bits, so that integer() gives negative values
        // back: -1 is passed on as 64 one bits, not as 65535.
        c.setNumber(row, std::uint64_t(std::int64_t(std::int16_t(value))));
        return;
    case CellKind::Int32:
        c.setNumber(row, std::uint64_t(std::int64_t(std::int32_t(value))));
        return;
    case CellKind::Int64:
        c.setNumber(row, std::uint64_t(value));
        return;
    case CellKind::Bool:
        c.setNumber(row, value != 0 ? 1 : 0);
        return;
    // Cells of these kinds are left untouched; setReal and setBytes write them.
    case CellKind::Double:
    case CellKind::Bytes:
        return;
    }
}

std::size_t RecordStore::allocatedBytes() const {
    std::size_t total = columns_.capacity() * sizeof(ColumnStore);
    for (const ColumnStore& c : columns_)
        total += c.allocatedBytes();
    return total;
}

} // namespace data::detail
