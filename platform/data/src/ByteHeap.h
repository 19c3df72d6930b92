#pragma once
// Append-only heap of byte strings (text as UTF-8, blobs) for the record
// store's columns.

#include <QByteArrayView>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace data::detail {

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

} // namespace data::detail
