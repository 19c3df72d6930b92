// Growing and shifting the objects of a band.
#include "layout/BandFit.h"

#include <gtest/gtest.h>

using reportkit::ShiftMode;
using reportkit::layout::fitBand;
using reportkit::layout::FitInput;

namespace {

FitInput box(double left, double top, double width, double height, double needed = 0,
             bool canGrow = false, ShiftMode shift = ShiftMode::WhenOverlapped) {
    FitInput f;
    f.left = left, f.top = top, f.width = width, f.height = height;
    f.needed = needed, f.canGrow = canGrow, f.shift = shift;
    return f;
}

FitInput inRow(FitInput f, int row) {
    f.row = row;
    return f;
}

FitInput enclosing(FitInput f) {
    f.encloses = true;
    return f;
}

struct Case {
    const char* name;
    std::vector<FitInput> objects;
    double bandHeight;
    bool bandCanGrow;
    std::vector<double> tops, heights;
    double height;
};

TEST(BandFit, GrowsShiftsAndStretchesByTheRules) {
    FitInput stretching = box(120, 0, 20, 3);
    stretching.stretchToBand = true;
    const Case cases[] = {
        // Nothing grows: the design stands.
        {"no growth", {box(0, 0, 10, 5), box(0, 5, 10, 5)}, 10, true, {0, 5}, {5, 5}, 10},
        // A grown cell pushes the overlapped cell below it by its growth, and
        // the band grows to hold both.
        {"shift under grown cell",
         {box(35, 5, 175, 5, 12, true), box(35, 10, 85, 4), box(160, 10, 50, 4)},
         27,
         true,
         {5, 17, 17},
         {12, 4, 4},
         27},
        // The cell beside the grown one (no horizontal overlap) stays; so does
        // a cell merely touching its edge.
        {"beside does not shift",
         {box(35, 5, 175, 5, 12, true), box(235, 8, 25, 3), box(0, 10, 35, 4)},
         27,
         true,
         {5, 8, 10},
         {12, 3, 4},
         27},
        // Always shifts below any grown object; Never stays.
        {"always and never",
         {box(0, 0, 10, 5, 9, true), box(50, 6, 10, 2, 0, false, ShiftMode::Always),
          box(0, 6, 10, 2, 0, false, ShiftMode::Never)},
         8,
         true,
         {0, 10, 6},
         {9, 2, 2},
         12},
        // Shifts add up through a chain of cells.
        {"chain",
         {box(0, 0, 10, 4, 6, true), box(0, 4, 10, 4, 7, true), box(0, 8, 10, 4)},
         12,
         true,
         {0, 6, 13},
         {6, 7, 4},
         17},
        // Content smaller than the design never shrinks a cell.
        {"no shrink", {box(0, 0, 10, 5, 2, true)}, 5, true, {0}, {5}, 5},
        // The row's cells stretch to the height the tallest gave the band.
        {"stretch to band",
         {box(0, 0, 39, 3, 7.5, true), stretching},
         3,
         true,
         {0, 0},
         {7.5, 7.5},
         7.5},
        // A band that cannot grow keeps its height; its objects still grow.
        {"fixed band", {box(0, 0, 10, 3, 6, true), stretching}, 3, false, {0, 0}, {6, 3}, 3},
        // The cost centre of line 2 wraps to a second line: all of line 3
        // moves down, also the cells that lie beside it, and so does the
        // heading row below them (each cell of a row under some grown cell
        // of the row above).
        {"a grown cell moves the whole next line",
         {inRow(box(0, 4, 124, 4), 2), inRow(box(124, 4, 136, 4, 7.4, true), 2),
          inRow(box(0, 8, 39, 4), 3), inRow(box(107, 8, 34, 4), 3), inRow(box(192, 8, 68, 4), 3),
          inRow(box(39, 13, 17, 6), 4), inRow(box(243.3, 13, 17, 6), 4)},
         19,
         true,
         {4, 4, 11.4, 11.4, 11.4, 16.4, 16.4},
         {7.4, 7.4, 4, 4, 4, 6, 6},
         22.4},
        // Month headings of two lines grow to 5.4 mm; the row's total cell is
        // 6 mm: all end at its bottom, and so share one centre.
        {"the cells of a row end at the tallest",
         {inRow(box(39, 10, 17, 3, 5.4, true), 1), inRow(box(56.1, 10, 17, 3, 5.4, true), 1),
          inRow(box(243.3, 10, 17, 6), 1)},
         16,
         true,
         {10, 10, 10},
         {6, 6, 6},
         16},
        {"a row evens its cells when nothing grows",
         {inRow(box(0, 0, 10, 3), 1), inRow(box(10, 0, 10, 6), 1)},
         6,
         true,
         {0, 0},
         {6, 6},
         6},
        // A cell under the row's cell that did not grow still moves by the
        // row's growth, as it ends lower now.
        {"below a row its growth counts under every member",
         {inRow(box(0, 0, 10, 4, 7, true), 1), inRow(box(20, 0, 10, 4), 1), box(20, 5, 10, 2)},
         7,
         true,
         {0, 0, 8},
         {7, 7, 2},
         10},
        // The frame of a block follows its last line down, and the heading
        // row below the frame moves as far.
        {"a frame follows what it encloses",
         {enclosing(box(0, 0, 260.4, 12)), inRow(box(0, 8, 39, 4, 7.4, true), 3),
          inRow(box(39, 8, 34, 4), 3), inRow(box(39, 13, 17, 6), 4)},
         19,
         true,
         {0, 8, 8, 16.4},
         {15.4, 7.4, 7.4, 6},
         22.4},
        // Room below the frame's last line in the band: the band grows by
        // less than the line, the frame as much as the line, keeping the
        // 0.6 mm it had below it.
        {"a frame keeps its margin where the band has room",
         {enclosing(box(0, 0.3, 269, 13.5)), box(0, 9.5, 70, 3.7, 6.1, true)},
         14.3,
         true,
         {0.3, 9.5},
         {15.9, 6.1},
         16.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = fitBand(c.objects, c.bandHeight, c.bandCanGrow);
        ASSERT_EQ(r.objects.size(), c.tops.size());
        for (std::size_t i = 0; i < c.tops.size(); ++i) {
            EXPECT_NEAR(r.objects[i].top, c.tops[i], 1e-9) << "object " << i;
            EXPECT_NEAR(r.objects[i].height, c.heights[i], 1e-9) << "object " << i;
        }
        EXPECT_NEAR(r.height, c.height, 1e-9);
    }
}

} // namespace
