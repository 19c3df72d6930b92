// The columns of a spreadsheet for boxes laid out in millimetres.
#include "layout/SheetColumns.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using reportkit::layout::ColumnExtent;
using reportkit::layout::sheetColumns;

namespace {

ColumnExtent text(double left, double right, int count = 1) {
    return {left, right, false, count};
}

ColumnExtent number(double left, double right, int count = 1) {
    return {left, right, true, count};
}

struct Case {
    const char* name;
    std::vector<ColumnExtent> extents;
    std::vector<double> lines, widths;
    // Box edges and the boundary each goes to.
    std::vector<std::pair<double, int>> boundaries;
};

TEST(SheetColumns, AmountsKeepTheirColumnsAndCloseEdgesShareOne) {
    const Case cases[] = {
        // Edges less than a millimetre from the first of their run are that
        // run's boundary; one of a millimetre or more is a boundary of its own.
        {"close edges are one boundary",
         {text(0, 10), text(10.5, 20), text(21, 30)},
         {0, 10, 20, 21, 30},
         {10, 10, 1, 9},
         {{10.5, 1}, {20, 2}}},
        // A title over two amount columns: its edge at 50 lies inside the
        // first column, which stays whole, and goes to the nearer edge, 56.
        {"a text edge does not split a column of amounts",
         {number(39, 56, 10), number(56.1, 73.1, 10), text(50, 100)},
         {39, 56, 73.1, 100},
         {17, 17, 26.9},
         {{50, 1}, {56.1, 1}, {73.1, 2}, {100, 3}}},
        // The month columns are on every row, a summary amount across two of
        // them on three: the months stay whole, the summary spans them.
        {"the more frequent of crossing amounts stays whole",
         {number(56, 73, 10), number(73, 90, 10), number(68.8, 99.5, 3)},
         {56, 73, 90, 99.5},
         {17, 17, 9.5},
         {{68.8, 1}, {99.5, 3}}},
        // An amount column whose left edge snapped 0.1 mm to the left is as
        // wide as its cells, so all amount columns are of one width.
        {"an amount column is as wide as its cells",
         {number(39, 56), number(56.1, 73.1), text(0, 39)},
         {0, 39, 56, 73.1},
         {39, 17, 17},
         {}},
        // An amount narrower than the tolerance makes no column of its own.
        {"a sliver of an amount is placed like a text",
         {number(10, 10.5), text(0, 30)},
         {0, 10, 30},
         {10, 20},
         {{10.5, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = sheetColumns(c.extents);
        ASSERT_EQ(r.lines.size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_DOUBLE_EQ(r.lines[i], c.lines[i]) << "line " << i;
        ASSERT_EQ(r.widths.size(), c.widths.size());
        for (std::size_t i = 0; i < c.widths.size(); ++i)
            EXPECT_NEAR(r.widths[i], c.widths[i], 1e-9) << "width " << i;
        for (const auto& [x, boundary] : c.boundaries)
            EXPECT_EQ(r.boundary(x), boundary) << "edge " << x;
    }
}

} // namespace
