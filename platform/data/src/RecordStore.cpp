/*
 * Lays typed cells out in fixed-width records and keeps variable-length values in a paged heap.
 * reset() turns the column kinds into offsets and a record width, and cell reads and writes rely
 * on that layout. A bytes cell holds only a page and an offset into the heap, so rows and heap are
 * emptied together. appendRow() has to come before any write to a row, since it obtains the memory
 * through grow() and marks the new cells null.
 */
#include "RecordStore.h"

#include "rtl/Exceptions.h"

#include <algorithm>
#include <limits>

namespace data::detail {

namespace {

constexpr std::uint32_t kMaxPageSize = 64 * 1024;

// Must agree with the sizes the accessors copy. A Bytes cell takes 8 because it holds a
// ByteHeap::Ref, two 32-bit numbers.
std::uint8_t widthOf(CellKind kind) {
    switch (kind) {
    case CellKind::Int16:
        return 2;
    case CellKind::Int32:
        return 4;
    case CellKind::Bool:
        return 1;
    case CellKind::Int64:
    case CellKind::Double:
    case CellKind::Bytes:
        return 8;
    }
    return 8;
}

// Each prefix byte carries seven bits of the length: 127 needs one byte, 128 two, 16384 three.
// addSlow() reserves this many, so its writing loop must produce the same number.
int lengthPrefixSize(std::uint64_t length) {
    int n = 1;
    while (length >= 0x80) {
        length >>= 7;
        ++n;
    }
    return n;
}

} // namespace

CellKind cellKindOf(FieldType type) {
    switch (type) {
    case FieldType::SmallInt:
        return CellKind::Int16;
    case FieldType::Integer:
    // Word runs up to 65535, too wide for a signed 16-bit cell.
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

ByteHeap::Ref ByteHeap::addSlow(const char* data, qsizetype length) {
    // The limit of 2147483647 bytes leaves room for the prefix within 32-bit sizes.
    if (length < 0 || std::uint64_t(length) > std::numeric_limits<std::uint32_t>::max() / 2)
        throw rtl::Exception(QStringLiteral("Value too large to be stored (%1 bytes)").arg(length));
    const std::uint32_t need = std::uint32_t(lengthPrefixSize(std::uint64_t(length)) + length);
    Page* page = current_ >= 0 ? &pages_[std::size_t(current_)] : nullptr;
    if (!page || page->capacity - page->used < need) {
        Page fresh;
        if (need > kMaxPageSize / 4) {
            fresh.capacity = need; // a large value keeps the current page for the small ones
        } else {
            // A value larger than the next page size widens its page: with 1024 due and 5000
            // needed, the page takes 5000 and the next size becomes 2048.
            fresh.capacity = std::max(nextPageSize_, need);
            nextPageSize_ = std::min(nextPageSize_ * 2, kMaxPageSize);
        }
        fresh.data = std::make_unique_for_overwrite<char[]>(fresh.capacity);
        pages_.push_back(std::move(fresh));
        if (need <= kMaxPageSize / 4)
            current_ = int(pages_.size() - 1);
        // Taken after push_back(), which may move the Page objects. The character buffers stay
        // where they are, so views from get() survive later additions.
        page = &pages_.back();
    }
    const Ref ref{std::uint32_t(page - pages_.data()), page->used};
    char* out = page->data.get() + page->used;
    std::uint64_t n = std::uint64_t(length);
    // The low seven bits go first, and a set high bit says that more follow: 300 is written as
    // 0xAC 0x02.
    while (n >= 0x80) {
        *out++ = char((n & 0x7F) | 0x80);
        n >>= 7;
    }
    *out++ = char(n);
    if (length > 0)
        std::memcpy(out, data, std::size_t(length));
    page->used += need;
    return ref;
}

// Rebuilds the length from its seven-bit groups: 0xAC 0x02 gives 44 + (2 << 7) = 300. The single
// byte written by add() decodes the same way. The view points into the page and is valid until
// clear(); the ref must have been given out since the last one.
QByteArrayView ByteHeap::get(Ref ref) const {
    const char* p = pages_[ref.page].data.get() + ref.offset;
    std::uint64_t length = 0;
    int shift = 0;
    unsigned char b;
    do {
        b = static_cast<unsigned char>(*p++);
        length |= std::uint64_t(b & 0x7F) << shift;
        shift += 7;
    } while (b & 0x80);
    return QByteArrayView(p, qsizetype(length));
}

void ByteHeap::clear() {
    pages_.clear();
    current_ = -1;
    nextPageSize_ = 1024;
}

std::size_t ByteHeap::allocatedBytes() const {
    std::size_t total = pages_.capacity() * sizeof(Page);
    for (const Page& p : pages_)
        total += p.capacity;
    return total;
}

void RecordStore::reset(std::vector<CellKind> kinds) {
    columns_.assign(kinds.size(), Column{});
    // One bit per column, in whole 64-bit words: 64 columns take 8 bytes, 65 take 16.
    nullBytes_ = std::uint32_t((kinds.size() + 63) / 64 * 8);
    std::uint32_t offset = nullBytes_;
    // Columns keep their numbers and only their offsets follow the width. Bool, Int64, Int16 get
    // offsets 18, 8 and 16 after one null word, and the record is rounded from 19 to 24 bytes.
    for (const std::uint8_t w : {8, 4, 2, 1}) {
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            if (widthOf(kinds[i]) != w)
                continue;
            columns_[i].kind = kinds[i];
            columns_[i].offset = offset;
            offset += w;
        }
    }
    // Whole multiples of 8 keep the cells of the following records aligned too. Without columns
    // the width is still 1.
    width_ = std::max<std::uint32_t>(1, (offset + 7) / 8 * 8);
    clear();
}

void RecordStore::clear() {
    chunks_.clear();
    heap_.clear();
    rows_ = 0;
    capacity_ = 0;
    last_ = nullptr;
}

void RecordStore::grow() {
    if (rows_ == std::numeric_limits<std::uint32_t>::max())
        throw rtl::Exception(QStringLiteral("Too many records"));
    // Sizes run 16, 32, 64 up to exactly 8192, so the first chunk has full size before a second is
    // added and record() can find a row by shift and mask.
    if (capacity_ < kChunkRows) {
        // The first chunk grows by doubling, so that a data set of a few rows
        // holds a few rows' worth of memory.
        const std::uint32_t rows = std::min(kChunkRows, std::max<std::uint32_t>(16, capacity_ * 2));
        auto fresh = std::make_unique_for_overwrite<unsigned char[]>(std::size_t(rows) * width_);
        if (chunks_.empty())
            chunks_.emplace_back();
        else
            std::memcpy(fresh.get(), chunks_[0].get(), std::size_t(capacity_) * width_);
        // Frees the old block, so pointers into the first chunk go stale here; appendRow() sets
        // last_ again after growing.
        chunks_[0] = std::move(fresh);
        capacity_ = rows;
        return;
    }
    chunks_.push_back(
        std::make_unique_for_overwrite<unsigned char[]>(std::size_t(kChunkRows) * width_));
    capacity_ += kChunkRows;
}

std::uint32_t RecordStore::appendRow() {
    if (rows_ == capacity_)
        grow();
    const std::uint32_t row = rows_++;
    last_ = record(row);
    // Sets the null bits only. The cells stay uninitialised until put() writes one and clears its
    // bit.
    std::memset(last_, 0xFF, nullBytes_);
    return row;
}

// Does not look at the null bit, so ask isNull() first. Double and Bytes cells give 0.
std::int64_t RecordStore::integer(std::uint32_t row, int col) const {
    const unsigned char* p = cell(row, col);
    switch (kind(col)) {
    case CellKind::Int16: {
        std::int16_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case CellKind::Int32: {
        std::int32_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case CellKind::Int64: {
        std::int64_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case CellKind::Bool:
        return *p ? 1 : 0;
    case CellKind::Double:
    case CellKind::Bytes:
        break;
    }
    return 0;
}

// Narrowing keeps the low bits: 70000 in an Int16 cell becomes 4464. Double and Bytes cells are
// left untouched, null bit included.
void RecordStore::setInteger(std::uint32_t row, int col, std::int64_t value) {
    unsigned char* rec = record(row);
    switch (kind(col)) {
    case CellKind::Int16: {
        const auto v = std::int16_t(value);
        put(rec, col, &v, sizeof v);
        return;
    }
    case CellKind::Int32: {
        const auto v = std::int32_t(value);
        put(rec, col, &v, sizeof v);
        return;
    }
    case CellKind::Int64:
        put(rec, col, &value, sizeof value);
        return;
    case CellKind::Bool: {
        const unsigned char v = value != 0;
        put(rec, col, &v, sizeof v);
        return;
    }
    case CellKind::Double:
    case CellKind::Bytes:
        return;
    }
}

std::size_t RecordStore::allocatedBytes() const {
    std::size_t total = heap_.allocatedBytes() + chunks_.capacity() * sizeof(chunks_[0]);
    // Only the first chunk can hold fewer than 8192 rows.
    for (std::size_t k = 0; k < chunks_.size(); ++k)
        total += std::size_t(k == 0 ? std::min(capacity_, kChunkRows) : kChunkRows) * width_;
    return total;
}

} // namespace data::detail
