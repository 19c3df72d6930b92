/*
 * Adds room to a packed array: the small first chunk is replaced by a larger one until it reaches
 * full size, and from then on whole chunks are appended beside the old ones.
 */
#include "PackedArray.h"

#include "rtl/Exceptions.h"

#include <QString>

#include <algorithm>
#include <limits>

namespace data::detail {

void PackedArray::grow() {
    const auto width = std::size_t(width_);
    if (capacity_ < kChunkSize) {
        // Capacity 0 gives 16, 16 gives 32, and 8192 gives 16384, a full chunk.
        const std::uint32_t count =
            std::min(kChunkSize, std::max<std::uint32_t>(16, capacity_ * 2));
        // make_unique zeroes the array, which is what makes elements not yet set read as 0.
        auto fresh = std::make_unique<unsigned char[]>(std::size_t(count) * width);
        if (chunks_.empty())
            chunks_.emplace_back();
        else
            std::memcpy(fresh.get(), chunks_[0].get(), std::size_t(capacity_) * width);
        chunks_[0] = std::move(fresh);
        capacity_ = count;
        return;
    }
    // Checked before adding, since the 32-bit count would wrap round to 0.
    if (capacity_ > std::numeric_limits<std::uint32_t>::max() - kChunkSize)
        throw rtl::Exception(QStringLiteral("Too many records"));
    chunks_.push_back(std::make_unique<unsigned char[]>(std::size_t(kChunkSize) * width));
    capacity_ += kChunkSize;
}

} // namespace data::detail
