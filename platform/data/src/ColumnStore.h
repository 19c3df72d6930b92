#pragma once
// One column of a record store: a value or null for each row. The values of a
// payroll result repeat down their columns (an employee's name on every one
// of his rows, a handful of dates, thirty concepts), so a column keeps each
// distinct value once and a code of 1 or 2 bytes per row, widening the codes
// when the distinct values outgrow one byte. A column of more distinct values
// than two bytes can tell apart, or edited into many more than its rows
// repeat, keeps them plainly, one per row.
// Either way a value reads back exactly as it was stored.

#include "ByteHeap.h"
#include "PackedArray.h"
#include "data/FieldType.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <vector>

namespace data::detail {

enum class CellKind : std::uint8_t { Int16, Int32, Int64, Bool, Double, Bytes };

class ColumnStore {
public:
    explicit ColumnStore(CellKind kind);

    CellKind kind() const { return kind_; }

    /// Room for `rows` rows; the rows added are null.
    void reserve(std::uint32_t rows);
    /// Drops every row and the memory of the values.
    void clear();

    bool isNull(std::uint32_t row) const {
        if (!plain_)
            return codes_.get(row) == 0;
        return !((present_[row >> 6] >> (row & 63)) & 1u);
    }
    void setNull(std::uint32_t row);

    /// Int16, Int32, Int64 (as the 64-bit two's complement), Bool (0 or 1) and
    /// Double (its bits) cells: the number of a row that is not null.
    std::uint64_t number(std::uint32_t row) const {
        if (!plain_)
            return dictionary_[codes_.get(row) - 1];
        return widen(values_.get(row));
    }
    void setNumber(std::uint32_t row, std::uint64_t bits);

    /// Bytes cells: the bytes of a row that is not null.
    QByteArrayView bytes(std::uint32_t row) const {
        return heap_.get(unpack(plain_ ? values_.get(row) : dictionary_[codes_.get(row) - 1]));
    }
    void setBytes(std::uint32_t row, QByteArrayView value);
    /// Bytes cells: the bytes of a row that is not null as text (UTF-8). A
    /// distinct value is decoded once and shared by every row holding it.
    QString text(std::uint32_t row) const;

    /// Whether the column keeps codes: two rows then hold the same value
    /// (to the bit, to the byte) exactly when they hold the same code.
    bool coded() const { return !plain_; }
    /// Coded columns: the code of a row, 0 for null.
    std::uint32_t codeAt(std::uint32_t row) const { return codes_.get(row); }
    /// Coded columns of numbers: the code of that number (its bits), 0 when
    /// no row holds it.
    std::uint32_t codeOfNumber(std::uint64_t bits) const;
    /// Coded columns: the first position from `first` to before `last` of
    /// `rows` whose row holds `code`; `last` when none does.
    std::size_t findCode(const std::vector<std::uint32_t>& rows, std::size_t first,
                         std::size_t last, std::uint32_t code) const {
        for (std::size_t pos = first; pos < last; ++pos) {
            if (codes_.get(rows[pos]) == code)
                return pos;
        }
        return last;
    }

    /// Memory held, allocated room included.
    std::size_t allocatedBytes() const;

private:
    static std::uint64_t pack(ByteHeap::Ref ref) {
        return (std::uint64_t(ref.page) << 32) | ref.offset;
    }
    static ByteHeap::Ref unpack(std::uint64_t v) {
        return {std::uint32_t(v >> 32), std::uint32_t(v)};
    }
    // A plain value as the column's number: integers narrower than 64 bits
    // are kept in their own width and sign-extended back.
    std::uint64_t widen(std::uint64_t stored) const {
        switch (kind_) {
        case CellKind::Int16:
            return std::uint64_t(std::int64_t(std::int16_t(stored)));
        case CellKind::Int32:
            return std::uint64_t(std::int64_t(std::int32_t(stored)));
        default:
            return stored;
        }
    }

    void setCode(std::uint32_t row, std::uint32_t code);
    void setPlain(std::uint32_t row, std::uint64_t value);
    /// The code of a value in the dictionary, 0 when it has none yet.
    std::uint32_t findNumber(std::uint64_t bits, std::size_t hash) const;
    std::uint32_t findBytes(QByteArrayView value, std::size_t hash) const;
    /// Adds a value written to `row` to the dictionary and returns its code;
    /// 0 when the column turned plain instead.
    std::uint32_t addToDictionary(std::uint64_t value, std::size_t hash, std::uint32_t row);
    void rehash(std::size_t slotCount);
    void becomePlain();
    std::size_t hashOf(std::uint64_t dictionaryValue) const;

    CellKind kind_;
    std::uint32_t rows_ = 0;
    bool plain_ = false;

    // Coded: a code per row (0 null, c the dictionary's value c - 1), the
    // distinct values (numbers, or packed references into the heap), and an
    // open-addressing table of their codes.
    PackedArray codes_{1};
    std::vector<std::uint64_t> dictionary_;
    std::vector<std::uint32_t> slots_;
    std::uint32_t lastCode_ = 0;         // the code given last: a run of one value hashes nothing
    mutable std::vector<QString> texts_; // by code - 1: the text of a value once read

    // Plain: a value per row and a bit per row that says it is not null.
    PackedArray values_;
    std::vector<std::uint64_t> present_;

    ByteHeap heap_; // the bytes of Bytes cells
};

} // namespace data::detail
