#pragma once
// Record storage of the data sets: the rows of a data set as columns of typed
// cells (16-, 32- and 64-bit integers, doubles for floats and dates, Booleans,
// bytes for text as UTF-8 and blobs), each cell a value or null. Each column
// keeps its values as compactly as they repeat (see ColumnStore).

#include "ColumnStore.h"
#include "data/FieldType.h"

#include <QByteArrayView>

#include <bit>
#include <cstdint>
#include <vector>

namespace data::detail {

/// How a field of that type is stored (dates and times as their day count).
/// Throws rtl::Exception for FieldType::Unknown.
CellKind cellKindOf(FieldType type);

class RecordStore {
public:
    /// Replaces the columns; drops every row.
    void reset(std::vector<CellKind> kinds);
    /// Drops every row and its memory, keeps the columns.
    void clear();

    int columnCount() const { return int(columns_.size()); }
    CellKind kind(int col) const { return column(col).kind(); }
    std::uint32_t rowCount() const { return rows_; }

    /// Adds a row whose cells are all null; returns its number.
    std::uint32_t appendRow();

    bool isNull(std::uint32_t row, int col) const { return column(col).isNull(row); }
    void setNull(std::uint32_t row, int col) { column(col).setNull(row); }

    /// Int16, Int32, Int64 and Bool cells; the caller checks the range.
    std::int64_t integer(std::uint32_t row, int col) const {
        return std::int64_t(column(col).number(row));
    }
    void setInteger(std::uint32_t row, int col, std::int64_t value);
    double real(std::uint32_t row, int col) const {
        return std::bit_cast<double>(column(col).number(row));
    }
    void setReal(std::uint32_t row, int col, double value) {
        column(col).setNumber(row, std::bit_cast<std::uint64_t>(value));
    }
    /// Bytes cells (text as UTF-8, blobs). A rewritten cell leaves its old
    /// bytes in the column until clear().
    QByteArrayView bytes(std::uint32_t row, int col) const { return column(col).bytes(row); }
    void setBytes(std::uint32_t row, int col, const char* data, qsizetype length) {
        column(col).setBytes(row, QByteArrayView(data, length));
    }

    /// Memory held by the rows, allocated capacity included.
    std::size_t allocatedBytes() const;

    // Writes into the row appendRow() gave last, for loading: the caller
    // passes a value of the column's kind.
    void putInt16(int col, std::int16_t v) { setInteger(last(), col, v); }
    void putInt32(int col, std::int32_t v) { setInteger(last(), col, v); }
    void putInt64(int col, std::int64_t v) { setInteger(last(), col, v); }
    void putBool(int col, bool v) { setInteger(last(), col, v ? 1 : 0); }
    void putReal(int col, double v) { setReal(last(), col, v); }
    void putBytes(int col, const char* data, qsizetype length) {
        setBytes(last(), col, data, length);
    }

private:
    const ColumnStore& column(int col) const { return columns_[std::size_t(col)]; }
    ColumnStore& column(int col) { return columns_[std::size_t(col)]; }
    std::uint32_t last() const { return rows_ - 1; }

    std::vector<ColumnStore> columns_;
    std::uint32_t rows_ = 0;
};

} // namespace data::detail
