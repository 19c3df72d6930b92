/*
 * Sorts the box edges and thins them into runs, then counts the number extents by the runs they
 * start and end in and keeps the most frequent ones that do not cross. A run strictly inside a
 * kept extent gives no line; the other runs become the lines, in ascending order. For each run the
 * line it goes to is recorded as well, and boundary() looks that up later, so runs, runBoundary
 * and lines belong together as one call filled them.
 */
#include "SheetColumns.h"

#include <algorithm>
#include <map>
#include <utility>

namespace reportkit::layout {

namespace {

// An extent of number boxes between two boundaries, by boundary index.
struct NumberColumn {
    int left = 0, right = 0;
    int count = 0;
    double width = 0; // the widest of its boxes, millimetres
};

// Both comparisons are strict, so neighbours that only share an edge do not cross: runs 1 to 3 and
// 3 to 5 can both be kept.
bool crosses(const NumberColumn& a, const NumberColumn& b) {
    return a.left < b.right && b.left < a.right;
}

// The run of close edges that a position belongs to: the last that starts
// at or before it (the first for a position before every run).
int runIndex(const std::vector<double>& runs, double x) {
    const auto after = std::upper_bound(runs.begin(), runs.end(), x);
    return std::max(0, int(after - runs.begin()) - 1);
}

} // namespace

SheetColumns sheetColumns(std::span<const ColumnExtent> extents, double tolerance) {
    std::vector<double> edges;
    edges.reserve(extents.size() * 2);
    for (const ColumnExtent& e : extents) {
        edges.push_back(e.left);
        edges.push_back(e.right);
    }
    std::sort(edges.begin(), edges.end());
    SheetColumns out;
    std::vector<double>& runs = out.runs;
    // The distance is taken from the first edge of the run, not from the previous edge, so a chain
    // of close edges cannot drift on: with tolerance 1, edges 10, 10.6 and 11.2 give runs at 10
    // and 11.2.
    for (const double e : edges)
        if (runs.empty() || e - runs.back() >= tolerance)
            runs.push_back(e);
    const auto runOf = [&](double v) {
        return runIndex(runs, v);
    };

    std::map<std::pair<int, int>, NumberColumn> byExtent;
    for (const ColumnExtent& e : extents) {
        if (!e.number)
            continue;
        const int l = runOf(e.left), r = runOf(e.right);
        if (l >= r)
            continue; // narrower than the tolerance: no column of its own
        NumberColumn& c = byExtent[{l, r}];
        c.left = l, c.right = r;
        c.count += e.count;
        c.width = std::max(c.width, e.right - e.left);
    }
    std::vector<NumberColumn> candidates;
    for (const auto& [key, c] : byExtent)
        candidates.push_back(c);
    // Extents with equal counts keep the order of the map, by left and then right run, so a tie
    // does not depend on the order of the input.
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const NumberColumn& a, const NumberColumn& b) { return a.count > b.count; });
    std::vector<NumberColumn> kept;
    for (const NumberColumn& c : candidates)
        if (std::none_of(kept.begin(), kept.end(),
                         [&](const NumberColumn& k) { return crosses(c, k); }))
            kept.push_back(c);

    // Kept extents do not cross, so at most one encloses a run and none encloses another's edges.
    // Those edges are therefore in boundaryRuns, where boundaryOfRun finds them exactly.
    const auto enclosing = [&](int run) {
        return std::find_if(kept.begin(), kept.end(),
                            [run](const NumberColumn& k) { return k.left < run && run < k.right; });
    };
    std::vector<int> boundaryRuns;
    for (int i = 0; i < int(runs.size()); ++i) {
        if (enclosing(i) == kept.end()) {
            boundaryRuns.push_back(i);
            out.lines.push_back(runs[std::size_t(i)]);
        }
    }
    const auto boundaryOfRun = [&](int run) {
        return int(std::lower_bound(boundaryRuns.begin(), boundaryRuns.end(), run) -
                   boundaryRuns.begin());
    };
    for (int i = 0; i < int(runs.size()); ++i) {
        const auto column = enclosing(i);
        if (column == kept.end()) {
            out.runBoundary.push_back(boundaryOfRun(i));
            continue;
        }
        // Inside a column of amounts: to the nearer of its two edges.
        const double x = runs[std::size_t(i)];
        const bool nearerLeft =
            x - runs[std::size_t(column->left)] <= runs[std::size_t(column->right)] - x;
        out.runBoundary.push_back(boundaryOfRun(nearerLeft ? column->left : column->right));
    }
    for (std::size_t k = 0; k + 1 < boundaryRuns.size(); ++k) {
        const int l = boundaryRuns[k], r = boundaryRuns[k + 1];
        const auto filled = std::find_if(kept.begin(), kept.end(), [&](const NumberColumn& c) {
            return c.left == l && c.right == r;
        });
        // The widest box can exceed the distance of the runs: a box from 10 to 30.6 whose right
        // edge fell into a run at 30 still gets 20.6.
        out.widths.push_back(filled != kept.end() ? filled->width
                                                  : runs[std::size_t(r)] - runs[std::size_t(l)]);
    }
    return out;
}

int SheetColumns::boundary(double x) const {
    return runs.empty() ? 0 : runBoundary[std::size_t(runIndex(runs, x))];
}

} // namespace reportkit::layout
