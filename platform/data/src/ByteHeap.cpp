/*
 * Stores byte strings in pages behind a variable-length size prefix and finds them again by page
 * index and offset. The inline add takes short values that fit the current page and leaves the
 * rest to addSlow, which opens pages; get decodes the prefix both of them write. A Ref stays good
 * while values are added, because a page's memory does not move when the vector grows; clear ends
 * it.
 */
#include "ByteHeap.h"

#include "rtl/Exceptions.h"

#include <QString>

#include <algorithm>
#include <limits>

namespace data::detail {

namespace {

constexpr std::uint32_t kMaxPageSize = 64 * 1024;

// Each byte carries seven bits of the length, so 127 takes one byte, 300 takes two, and a zero
// length still takes one.
int lengthPrefixSize(std::uint64_t length) {
    int n = 1;
    while (length >= 0x80) {
        length >>= 7;
        ++n;
    }
    return n;
}

} // namespace

ByteHeap::Ref ByteHeap::addSlow(const char* data, qsizetype length) {
    // Half the 32-bit range leaves room for the prefix, so need cannot wrap around.
    if (length < 0 || std::uint64_t(length) > std::numeric_limits<std::uint32_t>::max() / 2)
        throw rtl::Exception(QStringLiteral("Value too large to be stored (%1 bytes)").arg(length));
    const std::uint32_t need = std::uint32_t(lengthPrefixSize(std::uint64_t(length)) + length);
    Page* page = current_ >= 0 ? &pages_[std::size_t(current_)] : nullptr;
    if (!page || page->capacity - page->used < need) {
        Page fresh;
        if (need > kMaxPageSize / 4) {
            fresh.capacity = need; // a large value keeps the current page for the small ones
        } else {
            fresh.capacity = std::max(nextPageSize_, need);
            nextPageSize_ = std::min(nextPageSize_ * 2, kMaxPageSize);
        }
        fresh.data = std::make_unique_for_overwrite<char[]>(fresh.capacity);
        pages_.push_back(std::move(fresh));
        if (need <= kMaxPageSize / 4)
            current_ = int(pages_.size() - 1);
        page = &pages_.back();
    }
    const Ref ref{std::uint32_t(page - pages_.data()), page->used};
    char* out = page->data.get() + page->used;
    std::uint64_t n = std::uint64_t(length);
    // Low seven bits first, with the high bit set on each byte but the last: 300 becomes 0xAC
    // 0x02.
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

} // namespace data::detail
