#include "BandFit.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace reportkit::layout {

namespace {

constexpr double eps = 1e-6;

bool overlapsHorizontally(const FitInput& a, const FitInput& b) {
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
    if (moves) {
        // Shifts build up from the top.
        std::vector<std::size_t> order(n);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return placedBefore(objects[a], objects[b]);
        });
        std::vector<bool> placed(n, false);
        // What an object moves down by on its own: below the objects placed.
        const auto ownShift = [&](std::size_t i) {
            const FitInput& o = objects[i];
            double shift = 0;
            if (o.shift == ShiftMode::Never)
                return shift;
            for (std::size_t a = 0; a < n; ++a) {
                const FitInput& above = objects[a];
                if (!placed[a] || above.top + above.height > o.top + eps)
                    continue;
                if (o.shift == ShiftMode::WhenOverlapped && !overlapsHorizontally(above, o))
                    continue;
                const FitOutput& moved = r.objects[a];
                shift = std::max(shift, moved.top + moved.height - (above.top + above.height));
            }
            return shift;
        };
        // A row is placed at its last member in that order, when every object
        // above any member is.
        std::map<int, std::size_t> lastOfRow;
        for (const std::size_t i : order)
            if (objects[i].row > 0)
                lastOfRow[objects[i].row] = i;
        std::vector<std::size_t> members;
        for (const std::size_t i : order) {
            const int row = objects[i].row;
            if (row > 0 && lastOfRow[row] != i)
                continue;
            members.clear();
            for (std::size_t j = 0; j < n; ++j)
                if (j == i || (row > 0 && objects[j].row == row))
                    members.push_back(j);
            double shift = 0, bottom = 0;
            for (const std::size_t j : members)
                shift = std::max(shift, ownShift(j));
            for (const std::size_t j : members)
                bottom = std::max(bottom, objects[j].top + shift + r.objects[j].height);
            if (objects[i].encloses) {
                const FitInput& frame = objects[i];
                for (std::size_t j = 0; j < n; ++j) {
                    if (j == i || !placed[j] || !inside(objects[j], frame))
                        continue;
                    const FitOutput& held = r.objects[j];
                    const double margin =
                        frame.top + frame.height - (objects[j].top + objects[j].height);
                    bottom = std::max(bottom, held.top + held.height + margin);
                }
            }
            for (const std::size_t j : members) {
                r.objects[j].top = objects[j].top + shift;
                if (row > 0 || objects[j].encloses)
                    r.objects[j].height = bottom - r.objects[j].top;
                placed[j] = true;
            }
        }
    }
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
