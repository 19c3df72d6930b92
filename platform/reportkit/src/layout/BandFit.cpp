#include "BandFit.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace reportkit::layout {

namespace {

constexpr double eps = 1e-6;

bool overlapsHorizontally(const FitInput& a, const FitInput& b) {
    // Boxes that merely share an edge do not overlap; eps absorbs rounding in the millimetre
    // values.
    return a.left < b.left + b.width - eps && b.left < a.left + a.width - eps;
}

bool inside(const FitInput& inner, const FitInput& outer) {
    return inner.left >= outer.left - eps &&
           inner.left + inner.width <= outer.left + outer.width + eps &&
           inner.top >= outer.top - eps &&
           inner.top + inner.height <= outer.top + outer.height + eps;
}

// Where an object comes in the order of placing: by its top, a frame by its
// bottom (after what it encloses); of one such place, what ends first (a
// rule on a row's top lies above it).
bool placedBefore(const FitInput& x, const FitInput& y) {
    const double kx = x.encloses ? x.top + x.height : x.top;
    const double ky = y.encloses ? y.top + y.height : y.top;
    return kx != ky ? kx < ky : x.top + x.height < y.top + y.height;
}

// Moves and grows the objects of a band down from its top, an object or a
// row at a time, each below what is placed above it.
class Placement {
public:
    Placement(std::span<const FitInput> objects, std::vector<FitOutput>& out)
        : objects_(objects)
        , out_(out)
        , placed_(objects.size(), false) {}

    void run() {
        const std::size_t n = objects_.size();
        std::vector<std::size_t> order(n);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return placedBefore(objects_[a], objects_[b]);
        });
        // A row is placed at its last member in that order, when every object
        // above any member is.
        std::map<int, std::size_t> lastOfRow;
        for (const std::size_t i : order)
            if (objects_[i].row > 0)
                lastOfRow[objects_[i].row] = i;
        for (const std::size_t i : order) {
            const int row = objects_[i].row;
            if (row == 0)
                placeRow(std::span(&i, 1), objects_[i].encloses ? enclosedBottom(i) : 0.0);
            else if (lastOfRow[row] == i)
                placeRow(membersOf(row), 0.0);
        }
    }

private:
    std::vector<std::size_t> membersOf(int row) const {
        std::vector<std::size_t> members;
        for (std::size_t j = 0; j < objects_.size(); ++j)
            if (objects_[j].row == row)
                members.push_back(j);
        return members;
    }

    // What an object moves down by on its own: the growth and shift of the
    // placed objects that end above it (and overlap it, for WhenOverlapped).
    double ownShift(std::size_t i) const {
        const FitInput& o = objects_[i];
        double shift = 0;
        if (o.shift == ShiftMode::Never)
            return shift;
        for (std::size_t a = 0; a < objects_.size(); ++a) {
            const FitInput& above = objects_[a];
            if (!placed_[a] || above.top + above.height > o.top + eps)
                continue;
            if (o.shift == ShiftMode::WhenOverlapped && !overlapsHorizontally(above, o))
                continue;
            const FitOutput& moved = out_[a];
            shift = std::max(shift, moved.top + moved.height - (above.top + above.height));
        }
        return shift;
    }

    // The bottom a frame needs: each object designed inside it keeps the
    // distance to the frame's bottom that the design gives.
    double enclosedBottom(std::size_t frameIndex) const {
        const FitInput& frame = objects_[frameIndex];
        double bottom = 0;
        for (std::size_t j = 0; j < objects_.size(); ++j) {
            if (j == frameIndex || !placed_[j] || !inside(objects_[j], frame))
                continue;
            const double margin = frame.top + frame.height - (objects_[j].top + objects_[j].height);
            bottom = std::max(bottom, out_[j].top + out_[j].height + margin);
        }
        return bottom;
    }

    // The members move by the largest shift any of them gets; in a row or a
    // frame they end together at the lowest bottom (at least `bottom`).
    void placeRow(std::span<const std::size_t> members, double bottom) {
        double shift = 0;
        for (const std::size_t j : members)
            shift = std::max(shift, ownShift(j));
        for (const std::size_t j : members)
            bottom = std::max(bottom, objects_[j].top + shift + out_[j].height);
        for (const std::size_t j : members) {
            out_[j].top = objects_[j].top + shift;
            if (objects_[j].row > 0 || objects_[j].encloses)
                out_[j].height = bottom - out_[j].top;
            placed_[j] = true;
        }
    }

    std::span<const FitInput> objects_;
    std::vector<FitOutput>& out_;
    std::vector<bool> placed_;
};

} // namespace

FitResult fitBand(std::span<const FitInput> objects, double bandHeight, bool bandCanGrow) {
    const std::size_t n = objects.size();
    FitResult r;
    r.objects.resize(n);
    bool moves = false; // something grows, or a row evens out its cells
    for (std::size_t i = 0; i < n; ++i) {
        const FitInput& o = objects[i];
        const bool grows = o.canGrow && o.needed > o.height + eps;
        r.objects[i] = {o.top, grows ? o.needed : o.height};
        moves = moves || grows || o.row > 0;
    }
    if (moves)
        Placement(objects, r.objects).run();
    double height = bandHeight;
    if (bandCanGrow) {
        for (const FitOutput& o : r.objects)
            height = std::max(height, o.top + o.height);
    }
    const double growth = height - bandHeight;
    if (growth > eps) {
        for (std::size_t i = 0; i < n; ++i) {
            const FitInput& o = objects[i];
            if (!o.stretchToBand)
                continue;
            const double bottom = o.top + o.height + growth;
            r.objects[i].height = std::max(r.objects[i].height, bottom - r.objects[i].top);
        }
    }
    r.height = height;
    return r;
}

} // namespace reportkit::layout
