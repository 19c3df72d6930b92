/*
 * Computes the final tops and heights of a band's objects in passes that build on each other:
 * growth first, then shifts, then the band's height, and last the stretching. Shifts and overlaps
 * are judged on the design boxes, so the result does not depend on positions already moved.
 */
#include "BandFit.h"

#include <algorithm>
#include <numeric>

namespace reportkit::layout {

namespace {

constexpr double eps = 1e-6;

bool overlapsHorizontally(const FitInput& a, const FitInput& b) {
    // Boxes that merely share an edge do not overlap; eps absorbs rounding in the millimetre
    // values.
    return a.left < b.left + b.width - eps && b.left < a.left + a.width - eps;
}

} // namespace

FitResult fitBand(std::span<const FitInput> objects, double bandHeight, bool bandCanGrow) {
    const std::size_t n = objects.size();
    FitResult r;
    r.objects.resize(n);
    std::vector<double> grow(n, 0.0);
    bool anyGrew = false;
    for (std::size_t i = 0; i < n; ++i) {
        const FitInput& o = objects[i];
        if (o.canGrow && o.needed > o.height + eps) {
            grow[i] = o.needed - o.height;
            anyGrew = true;
        }
        r.objects[i] = {o.top, o.height + grow[i]};
    }
    if (anyGrew) {
        // Shifts build up from the top: visit objects by design top.
        std::vector<std::size_t> order(n);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return objects[a].top < objects[b].top;
        });
        std::vector<double> shift(n, 0.0);
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = order[k];
            const FitInput& o = objects[i];
            if (o.shift == ShiftMode::Never)
                continue;
            for (std::size_t m = 0; m < k; ++m) {
                const std::size_t a = order[m];
                const FitInput& above = objects[a];
                if (above.top + above.height > o.top + eps)
                    continue;
                if (o.shift == ShiftMode::WhenOverlapped && !overlapsHorizontally(above, o))
                    continue;
                // The largest push counts, not the sum. If A grows by 3 and B below it by 2, an
                // object under both moves by max(3, 3 + 2) = 5. Visiting by design top means
                // shift[a] is already final when read.
                shift[i] = std::max(shift[i], shift[a] + grow[a]);
            }
            r.objects[i].top += shift[i];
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
            // With a band growing from 10 to 14, an object designed at top 2 with height 8 must
            // end at 14. If it was shifted to 5, its height becomes 9.
            const double bottom = o.top + o.height + growth;
            r.objects[i].height = std::max(r.objects[i].height, bottom - r.objects[i].top);
        }
    }
    r.height = height;
    return r;
}

} // namespace reportkit::layout
