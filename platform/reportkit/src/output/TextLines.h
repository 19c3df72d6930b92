#pragma once
// The texts of a prepared page as lines of reading: runs on one baseline
// (within a millimetre) make a line, read from left to right.

#include "reportkit/Prepared.h"

#include <QString>

#include <vector>

namespace reportkit {

struct TextLine {
    double y = 0; // baseline, millimetres from the page's top
    struct Piece {
        double x; // millimetres from the page's left edge
        QString text;
    };
    std::vector<Piece> pieces; // by x
};

std::vector<TextLine> textLines(const PreparedPage& page);

} // namespace reportkit
