#pragma once
// The columns of a spreadsheet for boxes laid out in millimetres: numbers in,
// numbers out.

#include <span>
#include <vector>

namespace reportkit::layout {

/// The horizontal extent of boxes that share it, millimetres.
struct ColumnExtent {
    double left = 0, right = 0;
    bool number = false; // the box shows a number
    int count = 1;       // how many boxes have this extent
};

struct SheetColumns {
    /// Column boundaries, ascending.
    std::vector<double> lines;
    /// Width of each column (one fewer than lines): the width of the number
    /// boxes that fill exactly that column, else the distance of its lines.
    std::vector<double> widths;

    /// Index into `lines` of the boundary that a box edge at `x` goes to:
    /// that of its run of close edges, or, where no boundary is (inside a
    /// column of amounts), the nearer of the two around it.
    int boundary(double x) const;

    std::vector<double> runs;     // the first edge of each run of close edges
    std::vector<int> runBoundary; // the boundary of each run
};

/// Edges closer than `tolerance` to the first edge of their run are one
/// boundary, at that first edge. Number boxes are the frame of the sheet:
/// the most frequent extents of number boxes, each kept whole unless it
/// overlaps one more frequent, take no boundary inside them, so that a
/// column of amounts is one sheet column whatever texts lie above or below
/// it; every other edge is a boundary where no such extent covers it. A box
/// then spans the boundaries nearest to its edges.
SheetColumns sheetColumns(std::span<const ColumnExtent> extents, double tolerance = 1.0);

} // namespace reportkit::layout
