#pragma once
// Record storage of the data sets: one typed array per stored field, rows kept
// in chunks so that a growing data set never copies what it already holds,
// text and bytes in a per-column heap of pages, one null bit per cell.

#include "data/FieldType.h"

#include <QByteArrayView>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace data::detail {

enum class CellKind : std::uint8_t { Int16, Int32, Int64, Bool, Double, Bytes };

/// How a field of that type is stored (dates and times as their day count).
/// Throws rtl::Exception for FieldType::Unknown.
CellKind cellKindOf(FieldType type);

/// Append-only heap of byte strings, each prefixed by its length. Pages grow
/// from 1 KiB to 64 KiB; a value larger than a quarter page gets a page of its
/// own, so a page never wastes more than that quarter.
class ByteHeap {
public:
    struct Ref {
        std::uint32_t page;
        std::uint32_t offset;
    };

    Ref add(const char* data, qsizetype length);
    QByteArrayView get(Ref ref) const;
    void clear();
    std::size_t allocatedBytes() const;

private:
    struct Page {
        std::unique_ptr<char[]> data;
        std::uint32_t capacity = 0;
        std::uint32_t used = 0;
    };
    std::vector<Page> pages_;
    int current_ = -1;
    std::uint32_t nextPageSize_ = 1024;
};

class RecordStore {
public:
    /// Replaces the columns; drops every row.
    void reset(std::vector<CellKind> kinds);
    /// Drops every row and its memory, keeps the columns.
    void clear();

    int columnCount() const { return int(columns_.size()); }
    CellKind kind(int col) const { return columns_[std::size_t(col)].kind; }
    std::uint32_t rowCount() const { return rows_; }

    /// Adds a row whose cells are all null; returns its number.
    std::uint32_t appendRow();

    bool isNull(std::uint32_t row, int col) const {
        return (nullWord(row, col) >> (col & 63)) & 1u;
    }
    void setNull(std::uint32_t row, int col) { nullWordRef(row, col) |= bit(col); }

    /// Int16, Int32, Int64 and Bool cells; the caller checks the range.
    std::int64_t integer(std::uint32_t row, int col) const;
    void setInteger(std::uint32_t row, int col, std::int64_t value);
    double real(std::uint32_t row, int col) const {
        double v;
        std::memcpy(&v, cell(row, col), sizeof v);
        return v;
    }
    void setReal(std::uint32_t row, int col, double value) {
        std::memcpy(cell(row, col), &value, sizeof value);
        nullWordRef(row, col) &= ~bit(col);
    }
    /// Bytes cells (text as UTF-8, blobs). A rewritten cell leaves its old
    /// bytes in the heap until clear().
    QByteArrayView bytes(std::uint32_t row, int col) const;
    void setBytes(std::uint32_t row, int col, const char* data, qsizetype length);

    /// Memory held by the rows, allocated capacity included.
    std::size_t allocatedBytes() const;

private:
    static constexpr int kChunkShift = 13; // 8192 rows a chunk
    static constexpr std::uint32_t kChunkRows = 1u << kChunkShift;
    static constexpr std::uint32_t kChunkMask = kChunkRows - 1;

    struct Column {
        CellKind kind = CellKind::Int32;
        std::uint8_t width = 4;
        std::vector<std::unique_ptr<unsigned char[]>> chunks;
        ByteHeap heap;
    };

    static std::uint64_t bit(int col) { return std::uint64_t(1) << (col & 63); }

    unsigned char* cell(std::uint32_t row, int col) const {
        const Column& c = columns_[std::size_t(col)];
        return c.chunks[row >> kChunkShift].get() + (row & kChunkMask) * c.width;
    }
    std::uint64_t nullWord(std::uint32_t row, int col) const {
        return nulls_[row >> kChunkShift][(row & kChunkMask) * nullWords_ + unsigned(col >> 6)];
    }
    std::uint64_t& nullWordRef(std::uint32_t row, int col) {
        return nulls_[row >> kChunkShift][(row & kChunkMask) * nullWords_ + unsigned(col >> 6)];
    }
    void grow();

    std::vector<Column> columns_;
    std::vector<std::unique_ptr<std::uint64_t[]>> nulls_;
    unsigned nullWords_ = 0; // null words a row
    std::uint32_t rows_ = 0;
    std::uint32_t capacity_ = 0; // rows allocated
};

} // namespace data::detail
