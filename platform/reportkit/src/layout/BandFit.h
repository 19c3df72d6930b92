#pragma once
// Growing and shifting the objects of a band: numbers in, numbers out.

#include "reportkit/Objects.h"

#include <span>
#include <vector>

namespace reportkit::layout {

struct FitInput {
    double left = 0, top = 0, width = 0, height = 0; // design box, millimetres
    double needed = 0;                               // height the content needs
    bool canGrow = false;
    bool stretchToBand = false;
    ShiftMode shift = ShiftMode::WhenOverlapped;
    int row = 0;           // objects with one row number above 0 are one row
    bool encloses = false; // a frame around the objects designed inside it
};

struct FitOutput {
    double top = 0;
    double height = 0;
};

struct FitResult {
    std::vector<FitOutput> objects; // in input order
    double height = 0;              // of the band
};

/// An object that can grow takes the height its content needs (never less
/// than designed). An object moves down by the largest growth plus shift of
/// the objects that end above it (at or before its top) and, for
/// WhenOverlapped, overlap it horizontally. The objects of a row move down
/// together, by the largest shift any of them gets on its own, and end at
/// the lowest bottom any of them reaches, so that the cells of a line keep
/// one top and one height; what lies below a row moves by its growth. A
/// frame that encloses keeps the distance of its bottom to the lowest bottom
/// of the objects designed inside it, and what lies below it moves by its
/// growth. A band that can grow ends below its lowest object; then objects
/// that stretch to the band keep their bottom's distance to the band's
/// bottom.
FitResult fitBand(std::span<const FitInput> objects, double bandHeight, bool bandCanGrow);

} // namespace reportkit::layout
