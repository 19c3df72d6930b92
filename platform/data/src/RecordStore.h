#pragma once
// Record storage of the data sets: each row one fixed-width record of typed
// cells (16-, 32- and 64-bit integers, doubles for floats and dates, Booleans,
// references to bytes) with a null bit per cell; records kept in chunks, so
// that a growing data set never copies what it holds; text (UTF-8) and blobs
// in one heap of pages.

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

    Ref add(const char* data, qsizetype length) {
        // Most values are short and fit the current page.
        if (length < 0x80 && current_ >= 0) {
            Page& page = pages_[std::size_t(current_)];
            if (page.capacity - page.used >= std::uint32_t(length) + 1) {
                const Ref ref{std::uint32_t(current_), page.used};
                char* out = page.data.get() + page.used;
                *out = char(length);
                if (length > 0)
                    std::memcpy(out + 1, data, std::size_t(length));
                page.used += std::uint32_t(length) + 1;
                return ref;
            }
        }
        return addSlow(data, length);
    }
    QByteArrayView get(Ref ref) const;
    void clear();
    std::size_t allocatedBytes() const;

private:
    Ref addSlow(const char* data, qsizetype length);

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
        std::uint64_t w;
        std::memcpy(&w, record(row) + std::size_t(col >> 6) * 8, sizeof w);
        return (w >> (col & 63)) & 1u;
    }
    void setNull(std::uint32_t row, int col) { setNullBit(record(row), col, true); }

    /// Int16, Int32, Int64 and Bool cells; the caller checks the range.
    std::int64_t integer(std::uint32_t row, int col) const;
    void setInteger(std::uint32_t row, int col, std::int64_t value);
    double real(std::uint32_t row, int col) const {
        double v;
        std::memcpy(&v, cell(row, col), sizeof v);
        return v;
    }
    void setReal(std::uint32_t row, int col, double value) {
        put(record(row), col, &value, sizeof value);
    }
    /// Bytes cells (text as UTF-8, blobs). A rewritten cell leaves its old
    /// bytes in the heap until clear().
    QByteArrayView bytes(std::uint32_t row, int col) const {
        ByteHeap::Ref ref;
        std::memcpy(&ref, cell(row, col), sizeof ref);
        return heap_.get(ref);
    }
    void setBytes(std::uint32_t row, int col, const char* data, qsizetype length) {
        const ByteHeap::Ref ref = heap_.add(data, length);
        put(record(row), col, &ref, sizeof ref);
    }

    /// Memory held by the rows, allocated capacity included.
    std::size_t allocatedBytes() const;

    // Writes into the row appendRow() gave last, for loading: the caller
    // passes a value of the column's kind.
    void putInt16(int col, std::int16_t v) { put(last_, col, &v, sizeof v); }
    void putInt32(int col, std::int32_t v) { put(last_, col, &v, sizeof v); }
    void putInt64(int col, std::int64_t v) { put(last_, col, &v, sizeof v); }
    void putBool(int col, bool v) {
        const unsigned char b = v;
        put(last_, col, &b, 1);
    }
    void putReal(int col, double v) { put(last_, col, &v, sizeof v); }
    void putBytes(int col, const char* data, qsizetype length) {
        const ByteHeap::Ref ref = heap_.add(data, length);
        put(last_, col, &ref, sizeof ref);
    }

private:
    // A row is one fixed-width record: its null words, then the cells, the
    // widest first so that none needs padding. Records live in chunks of 8192.
    static constexpr int kChunkShift = 13;
    static constexpr std::uint32_t kChunkRows = 1u << kChunkShift;
    static constexpr std::uint32_t kChunkMask = kChunkRows - 1;

    struct Column {
        CellKind kind = CellKind::Int32;
        std::uint32_t offset = 0; // within the record
    };

    unsigned char* record(std::uint32_t row) const {
        return chunks_[row >> kChunkShift].get() + std::size_t(row & kChunkMask) * width_;
    }
    unsigned char* cell(std::uint32_t row, int col) const {
        return record(row) + columns_[std::size_t(col)].offset;
    }
    static void setNullBit(unsigned char* rec, int col, bool null) {
        unsigned char* p = rec + std::size_t(col >> 6) * 8;
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        const std::uint64_t bit = std::uint64_t(1) << (col & 63);
        w = null ? (w | bit) : (w & ~bit);
        std::memcpy(p, &w, sizeof w);
    }
    void put(unsigned char* rec, int col, const void* v, std::size_t n) {
        std::memcpy(rec + columns_[std::size_t(col)].offset, v, n);
        setNullBit(rec, col, false);
    }
    void grow();

    std::vector<Column> columns_;
    std::uint32_t nullBytes_ = 0; // null words of a record, in bytes
    std::uint32_t width_ = 0;     // bytes of a record
    std::vector<std::unique_ptr<unsigned char[]>> chunks_;
    ByteHeap heap_;
    std::uint32_t rows_ = 0;
    std::uint32_t capacity_ = 0;    // rows allocated
    unsigned char* last_ = nullptr; // the record appendRow() gave last
};

} // namespace data::detail
