#pragma once
// The grid of rows and columns that the boxes of a prepared report's pages
// define, for spreadsheet output. Columns are shared by all pages, so that
// the pages line up one below the other, and follow the number cells (edges
// within a millimetre are one column edge, and no other edge splits a column
// of amounts: see layout/SheetColumns.h); rows are each page's own, every
// edge of a text cell or picture a row edge (edges closer than half a
// millimetre are one).

#include "../layout/SheetColumns.h"
#include "reportkit/Prepared.h"

#include <vector>

namespace reportkit {

class SheetGrid {
public:
    /// With `printableOnly`, items that do not print take no part.
    SheetGrid(const PreparedReport& report, bool printableOnly);

    /// Column boundaries, millimetres from the page's left edge.
    const std::vector<double>& columns() const { return sheet_.lines; }
    /// Width of each column, millimetres (one fewer than the boundaries): a
    /// column of amounts is as wide as its amount cells.
    const std::vector<double>& columnWidths() const { return sheet_.widths; }
    /// Row boundaries of a page, millimetres from its top.
    const std::vector<double>& pageRows(int page) const { return rows_[std::size_t(page)]; }
    /// The sheet row of a page's first grid row.
    int pageRowOffset(int page) const { return offsets_[std::size_t(page)]; }

    struct Cell {
        std::size_t item = 0; // index into the page's items
        int row = 0;          // grid row within the page
        int column = 0;
        int lastColumn = 0;              // > column for a cell merged across columns
        double offsetX = 0, offsetY = 0; // pictures: from the grid cell's corner, mm
        /// Texts of other items whose box starts inside this cell: they are
        /// joined to this one, one per line (-1: none).
        int joinedFirst = -1;
        int joinedCount = 0;
    };
    /// The page's text cells and pictures, by row and column.
    std::vector<Cell> cells(int page) const;
    /// Items joined to cells, as Cell::joinedFirst indexes them (for the page
    /// last passed to cells()).
    const std::vector<std::size_t>& joined() const { return joined_; }

private:
    bool counts(const Item& item) const;

    const PreparedReport& report_;
    bool printableOnly_;
    layout::SheetColumns sheet_;
    std::vector<std::vector<double>> rows_;
    std::vector<int> offsets_;
    mutable std::vector<std::size_t> joined_;
};

} // namespace reportkit
