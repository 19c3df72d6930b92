/*
 * Lays the texts and pictures of a prepared report on a spreadsheet grid. The constructor goes
 * through all pages once: it derives columns common to the whole report, and for each page its own
 * row lines and the sheet row it starts at. cells() then places one page's items on those lines
 * and merges texts that would overlap. Both passes filter items through counts(), so cells() looks
 * up only edges the constructor has seen.
 */
#include "SheetGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace reportkit {

namespace {

constexpr double snap = 0.5; // millimetres, between row edges

std::vector<double> gridLines(std::vector<double> edges) {
    std::sort(edges.begin(), edges.end());
    // The distance is taken from the last line kept, not from the previous edge, so close edges
    // cannot chain together: 10.0, 10.3 and 10.6 give lines at 10.0 and 10.6.
    std::vector<double> lines;
    for (double e : edges)
        if (lines.empty() || e - lines.back() >= snap)
            lines.push_back(e);
    return lines;
}

// Index of the grid line nearest to a position.
int nearest(const std::vector<double>& lines, double v) {
    // A position halfway between two lines goes to the lower one. No lines at all would give -1,
    // so callers check for that first.
    const auto it = std::lower_bound(lines.begin(), lines.end(), v);
    if (it == lines.end())
        return int(lines.size()) - 1;
    if (it == lines.begin())
        return 0;
    const auto before = it - 1;
    return int((v - *before <= *it - v) ? before - lines.begin() : it - lines.begin());
}

// A box edge in hundredths of a millimetre, as the grid counts and finds it
// (boxes are stored in single precision).
std::uint32_t hundredths(double mm) {
    return std::uint32_t(std::lround(std::max(0.0, mm) * 100));
}

// Gives the same double the constructor stores for that edge, so the column lookup does not depend
// on single precision noise. Negative positions count as 0.
double edge(double mm) {
    return hundredths(mm) / 100.0;
}

} // namespace

bool SheetGrid::counts(const Item& it) const {
    if (printableOnly_ && !it.printable())
        return false;
    return it.kind == ItemKind::Text || it.kind == ItemKind::Image;
}

SheetGrid::SheetGrid(const PreparedReport& report, bool printableOnly)
    : report_(report)
    , printableOnly_(printableOnly) {
    // Boxes of one extent are many (every row of a column of amounts): each
    // extent is counted once, by its edges in hundredths of a millimetre.
    std::unordered_map<std::uint64_t, layout::ColumnExtent> extents;
    int offset = 0;
    for (const PreparedPage& page : report.pages()) {
        std::vector<double> ys;
        for (const Item& it : page.items()) {
            if (!counts(it))
                continue;
            const QRectF b = it.box();
            ys.push_back(b.top());
            ys.push_back(b.bottom());
            const std::uint32_t left = hundredths(b.left()), right = hundredths(b.right());
            const bool number = it.kind == ItemKind::Text && (it.flags & ItemHasValue);
            // Left edge, right edge and the number flag packed side by side: bit 0 is the flag,
            // bits 1 to 32 the right edge, the rest the left. Numbers and other items of equal
            // extent are counted apart.
            const std::uint64_t key =
                std::uint64_t(left) << 33 | std::uint64_t(right) << 1 | (number ? 1 : 0);
            auto [at, added] = extents.try_emplace(key);
            if (added)
                at->second = {left / 100.0, right / 100.0, number, 0};
            ++at->second.count;
        }
        rows_.push_back(gridLines(std::move(ys)));
        offsets_.push_back(offset);
        // Five lines bound four rows. A page with no counted items still takes one row, so each
        // page has its own offset.
        offset += std::max(1, int(rows_.back().size()) - 1);
    }
    std::vector<layout::ColumnExtent> list;
    list.reserve(extents.size());
    for (const auto& [key, e] : extents)
        list.push_back(e);
    sheet_ = layout::sheetColumns(list);
}

std::vector<SheetGrid::Cell> SheetGrid::cells(int pageIndex) const {
    const PreparedPage& page = report_.pages()[std::size_t(pageIndex)];
    const std::vector<double>& rows = rows_[std::size_t(pageIndex)];
    std::vector<Cell> out;
    // Refilled on every call: joinedFirst and joinedCount of cells from an earlier call no longer
    // match it.
    joined_.clear();
    if (columns().empty() || rows.empty())
        return out;
    // With n lines the last column is n - 2, since the last line only closes the grid.
    const int lastColumn = std::max(0, int(columns().size()) - 2);
    const int lastRow = std::max(0, int(rows.size()) - 2);
    for (std::size_t i = 0; i < page.items().size(); ++i) {
        const Item& it = page.items()[i];
        if (!counts(it))
            continue;
        const QRectF b = it.box();
        Cell c;
        c.item = i;
        c.row = std::min(nearest(rows, b.top()), lastRow);
        c.column = std::min(sheet_.boundary(edge(b.left())), lastColumn);
        // The right edge opens the next column, hence the -1: boundaries 2 and 5 cover columns 2
        // to 4. The clamp keeps at least one column for very narrow boxes.
        c.lastColumn = std::clamp(sheet_.boundary(edge(b.right())) - 1, c.column, lastColumn);
        c.offsetX = b.left() - columns()[std::size_t(c.column)];
        c.offsetY = b.top() - rows[std::size_t(c.row)];
        out.push_back(c);
    }
    // Stable, so of two texts starting in the same cell the earlier on the page comes first and
    // becomes the owner.
    std::stable_sort(out.begin(), out.end(), [](const Cell& a, const Cell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    // A text whose cell another text already covers joins that text, so that
    // no merged range overlaps another and nothing is lost.
    std::vector<Cell> kept;
    kept.reserve(out.size());
    std::vector<std::vector<std::size_t>> joins;
    int row = -1;
    std::size_t owner = 0;
    int coveredTo = -1;
    for (const Cell& c : out) {
        const bool picture = page.items()[c.item].kind == ItemKind::Image;
        // Pictures neither cover cells nor join a text; the empty entry keeps joins parallel to
        // kept.
        if (picture) {
            kept.push_back(c);
            joins.emplace_back();
            continue;
        }
        if (c.row != row) {
            row = c.row;
            coveredTo = -1;
        }
        // If the owner covers columns 1 to 3, a text starting at 2 joins it and one starting at 4
        // opens a new cell. Joining does not widen the covered range.
        if (c.column <= coveredTo) {
            joins[owner].push_back(c.item);
            continue;
        }
        owner = kept.size();
        coveredTo = c.lastColumn;
        kept.push_back(c);
        joins.emplace_back();
    }
    for (std::size_t k = 0; k < kept.size(); ++k) {
        if (joins[k].empty())
            continue;
        kept[k].joinedFirst = int(joined_.size());
        kept[k].joinedCount = int(joins[k].size());
        joined_.insert(joined_.end(), joins[k].begin(), joins[k].end());
    }
    return kept;
}

} // namespace reportkit
