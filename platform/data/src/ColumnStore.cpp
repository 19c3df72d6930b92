#include "ColumnStore.h"

#include <QHashFunctions>

#include <algorithm>

namespace data::detail {

namespace {

// Codes are 0 for null and 1 up to this for a value, by code width. A column
// of more distinct values keeps them plainly: codes of 4 bytes would save at
// most half of 8-byte values, and only while the distinct values, each held
// with its hash slots in about 24 bytes, stayed a small part of the rows.
constexpr std::uint32_t kMaxCode1 = 0xFF;
constexpr std::uint32_t kMaxCode2 = 0xFFFF;

int plainWidth(CellKind kind) {
    switch (kind) {
    case CellKind::Bool:
        return 1;
    case CellKind::Int16:
        return 2;
    case CellKind::Int32:
        return 4;
    case CellKind::Int64:
    case CellKind::Double:
    case CellKind::Bytes:
        break;
    }
    return 8;
}

std::size_t mix(std::uint64_t bits) {
    bits ^= bits >> 33;
    bits *= 0xff51afd7ed558ccdULL;
    bits ^= bits >> 33;
    return std::size_t(bits);
}

} // namespace

ColumnStore::ColumnStore(CellKind kind)
    : kind_(kind)
    , values_(plainWidth(kind)) {}

void ColumnStore::grow(std::uint32_t rows) {
    if (!plain_) {
        codes_.reserve(rows);
        return;
    }
    values_.reserve(rows);
    const std::size_t words = (std::size_t(values_.capacity()) + 63) / 64;
    if (present_.size() < words)
        present_.resize(words, 0);
}

void ColumnStore::clear() {
    rows_ = 0;
    plain_ = false;
    codes_ = PackedArray(1);
    dictionary_ = decltype(dictionary_)();
    slots_ = decltype(slots_)();
    lastCode_ = 0;
    texts_ = decltype(texts_)();
    values_ = PackedArray(plainWidth(kind_));
    present_ = decltype(present_)();
    heap_.clear();
}

QString ColumnStore::text(std::uint32_t row) const {
    if (plain_)
        return QString::fromUtf8(bytes(row));
    const std::uint32_t code = codes_.get(row);
    if (texts_.size() < dictionary_.size())
        texts_.resize(dictionary_.size());
    QString& t = texts_[code - 1];
    if (t.isNull())
        t = QString::fromUtf8(heap_.get(unpack(dictionary_[code - 1])));
    // An empty text decodes to a null string and so is decoded each time,
    // which costs no more than finding it here.
    return t;
}

void ColumnStore::setNull(std::uint32_t row) {
    if (!plain_)
        codes_.set(row, 0);
    else
        present_[row >> 6] &= ~(std::uint64_t(1) << (row & 63));
}

void ColumnStore::setPlain(std::uint32_t row, std::uint64_t value) {
    values_.set(row, value);
    present_[row >> 6] |= std::uint64_t(1) << (row & 63);
}

void ColumnStore::setCode(std::uint32_t row, std::uint32_t code) {
    lastCode_ = code;
    codes_.set(row, code);
}

void ColumnStore::setNumber(std::uint32_t row, std::uint64_t bits) {
    if (!plain_) {
        if (lastCode_ != 0 && dictionary_[lastCode_ - 1] == bits) {
            codes_.set(row, lastCode_);
            return;
        }
        const std::size_t hash = mix(bits);
        std::uint32_t code = findNumber(bits, hash);
        if (code == 0)
            code = addToDictionary(bits, hash, row);
        if (code != 0) {
            setCode(row, code);
            return;
        }
    }
    setPlain(row, bits);
}

void ColumnStore::setBytes(std::uint32_t row, QByteArrayView value) {
    if (!plain_) {
        if (lastCode_ != 0 && heap_.get(unpack(dictionary_[lastCode_ - 1])) == value) {
            codes_.set(row, lastCode_);
            return;
        }
        const std::size_t hash = qHash(value);
        std::uint32_t code = findBytes(value, hash);
        if (code == 0) {
            // The bytes go to the heap once, whether the column keeps them
            // as a distinct value or, turning plain now, as this row's.
            const std::uint64_t ref = pack(heap_.add(value.data(), value.size()));
            code = addToDictionary(ref, hash, row);
            if (code == 0) {
                setPlain(row, ref);
                return;
            }
        }
        setCode(row, code);
        return;
    }
    setPlain(row, pack(heap_.add(value.data(), value.size())));
}

std::uint32_t ColumnStore::codeOfNumber(std::uint64_t bits) const {
    return findNumber(bits, mix(bits));
}

std::uint32_t ColumnStore::findNumber(std::uint64_t bits, std::size_t hash) const {
    if (slots_.empty())
        return 0;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint32_t code = slots_[i];
        if (code == 0 || dictionary_[code - 1] == bits)
            return code;
    }
}

std::uint32_t ColumnStore::findBytes(QByteArrayView value, std::size_t hash) const {
    if (slots_.empty())
        return 0;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint32_t code = slots_[i];
        if (code == 0 || heap_.get(unpack(dictionary_[code - 1])) == value)
            return code;
    }
}

std::size_t ColumnStore::hashOf(std::uint64_t dictionaryValue) const {
    return kind_ == CellKind::Bytes ? qHash(heap_.get(unpack(dictionaryValue)))
                                    : mix(dictionaryValue);
}

void ColumnStore::rehash(std::size_t slotCount) {
    slots_.assign(slotCount, 0);
    const std::size_t mask = slotCount - 1;
    for (std::size_t c = 0; c < dictionary_.size(); ++c) {
        std::size_t i = hashOf(dictionary_[c]) & mask;
        while (slots_[i] != 0)
            i = (i + 1) & mask;
        slots_[i] = std::uint32_t(c + 1);
    }
}

std::uint32_t ColumnStore::addToDictionary(std::uint64_t value, std::size_t hash,
                                           std::uint32_t row) {
    const std::size_t distinct = dictionary_.size() + 1;
    // A new value written over an earlier row (an edit, not the row being
    // loaded) tells how the column is used: a column edited into more
    // distinct values than a quarter of its rows, as the sums a grouping
    // keeps adding to, would mostly keep values no row holds any more.
    const bool edited = row + 1 < rows_ && distinct > kMaxCode1 && distinct * 4 > rows_;
    if (distinct > kMaxCode2 || edited) {
        becomePlain();
        return 0;
    }
    if (distinct > kMaxCode1 && codes_.width() == 1)
        codes_ = codes_.recoded(2, rows_, [](std::uint64_t c) { return c; });
    dictionary_.push_back(value);
    const auto code = std::uint32_t(distinct);
    // At most half the slots in use, so that a search meets an empty one soon.
    if (slots_.size() < 2 * distinct) {
        rehash(std::max<std::size_t>(16, slots_.size() * 2));
    } else {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = hash & mask;
        while (slots_[i] != 0)
            i = (i + 1) & mask;
        slots_[i] = code;
    }
    return code;
}

void ColumnStore::becomePlain() {
    PackedArray values(plainWidth(kind_));
    values.reserve(codes_.capacity());
    std::vector<std::uint64_t> present((std::size_t(values.capacity()) + 63) / 64, 0);
    for (std::uint32_t row = 0; row < rows_; ++row) {
        const std::uint64_t code = codes_.get(row);
        if (code == 0)
            continue;
        values.set(row, dictionary_[code - 1]);
        present[row >> 6] |= std::uint64_t(1) << (row & 63);
    }
    plain_ = true;
    values_ = std::move(values);
    present_ = std::move(present);
    codes_ = PackedArray(1);
    dictionary_ = decltype(dictionary_)();
    slots_ = decltype(slots_)();
    texts_ = decltype(texts_)();
    lastCode_ = 0;
}

std::size_t ColumnStore::allocatedBytes() const {
    return codes_.allocatedBytes() + dictionary_.capacity() * sizeof(dictionary_[0]) +
           slots_.capacity() * sizeof(slots_[0]) + texts_.capacity() * sizeof(QString) +
           values_.allocatedBytes() + present_.capacity() * sizeof(present_[0]) +
           heap_.allocatedBytes();
}

} // namespace data::detail
