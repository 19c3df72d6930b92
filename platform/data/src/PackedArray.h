#pragma once
// Unsigned integers of 1, 2, 4 or 8 bytes each, kept in chunks so that a
// growing array never copies what it holds; elements not yet set are 0.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace data::detail {

class PackedArray {
public:
    explicit PackedArray(int width = 1)
        : width_(width) {}

    /// Bytes per element: 1, 2, 4 or 8.
    int width() const { return width_; }
    /// Elements there is room for.
    std::uint32_t capacity() const { return capacity_; }

    /// Room for `count` elements at least; the new ones are 0.
    void reserve(std::uint32_t count) {
        while (capacity_ < count)
            grow();
    }
    /// Drops every element and its memory.
    void clear() {
        chunks_.clear();
        capacity_ = 0;
    }

    std::uint64_t get(std::uint32_t i) const {
        const unsigned char* p = at(i);
        switch (width_) {
        case 1:
            return *p;
        case 2: {
            std::uint16_t v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        case 4: {
            std::uint32_t v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        default: {
            std::uint64_t v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        }
    }

    /// Keeps the low `width` bytes of `value`.
    void set(std::uint32_t i, std::uint64_t value) {
        unsigned char* p = at(i);
        switch (width_) {
        case 1:
            *p = static_cast<unsigned char>(value);
            return;
        case 2: {
            const auto v = static_cast<std::uint16_t>(value);
            std::memcpy(p, &v, sizeof v);
            return;
        }
        case 4: {
            const auto v = static_cast<std::uint32_t>(value);
            std::memcpy(p, &v, sizeof v);
            return;
        }
        default:
            std::memcpy(p, &value, sizeof value);
            return;
        }
    }

    /// The first position from `first` to before `last` of `positions` whose
    /// element is `value`; `last` when none is.
    std::size_t find(const std::vector<std::uint32_t>& positions, std::size_t first,
                     std::size_t last, std::uint64_t value) const {
        switch (width_) {
        case 1:
            return findAs<std::uint8_t>(positions, first, last, value);
        case 2:
            return findAs<std::uint16_t>(positions, first, last, value);
        case 4:
            return findAs<std::uint32_t>(positions, first, last, value);
        default:
            return findAs<std::uint64_t>(positions, first, last, value);
        }
    }

    /// The first `count` elements in an array of another width, each one
    /// converted by `convert`.
    template <typename Convert>
    PackedArray recoded(int width, std::uint32_t count, Convert convert) const {
        PackedArray out(width);
        out.reserve(capacity_);
        for (std::uint32_t i = 0; i < count; ++i)
            out.set(i, convert(get(i)));
        return out;
    }

    /// Memory held, allocated room included.
    std::size_t allocatedBytes() const {
        return std::size_t(capacity_) * std::size_t(width_) +
               chunks_.capacity() * sizeof(chunks_[0]);
    }

private:
    // Chunks of 16384 elements; the first one grows by doubling from 16, so
    // that an array of a few elements holds a few elements' worth of memory.
    static constexpr int kChunkShift = 14;
    static constexpr std::uint32_t kChunkSize = 1u << kChunkShift;
    static constexpr std::uint32_t kChunkMask = kChunkSize - 1;

    unsigned char* at(std::uint32_t i) const {
        return chunks_[i >> kChunkShift].get() + std::size_t(i & kChunkMask) * std::size_t(width_);
    }
    void grow();
    // The width read once for the whole scan rather than at every element.
    template <typename T>
    std::size_t findAs(const std::vector<std::uint32_t>& positions, std::size_t first,
                       std::size_t last, std::uint64_t value) const {
        if (value > std::uint64_t(T(~T(0))))
            return last;
        const T wanted = T(value);
        for (std::size_t pos = first; pos < last; ++pos) {
            T v;
            std::memcpy(&v, at(positions[pos]), sizeof v);
            if (v == wanted)
                return pos;
        }
        return last;
    }

    int width_;
    std::vector<std::unique_ptr<unsigned char[]>> chunks_;
    std::uint32_t capacity_ = 0;
};

} // namespace data::detail
