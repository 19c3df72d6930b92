#pragma once
// Paper, orientation and margins of a report page, in millimetres.

#include <QString>

#include <cstdint>

namespace reportkit {

enum class Orientation : std::uint8_t { Portrait, Landscape };

/// Paper sizes by their Windows paper codes, the numbers report designs store.
enum class PaperSize : std::uint8_t {
    Custom = 0,
    Letter = 1, // 215.9 x 279.4
    Legal = 5,  // 215.9 x 355.6
    A3 = 8,     // 297 x 420
    A4 = 9,     // 210 x 297
    A5 = 11,    // 148 x 210
};

struct PageSettings {
    /// The paper code; Custom when paperWidth and paperHeight are free sizes.
    PaperSize paperSize = PaperSize::A4;
    /// Paper size in portrait, millimetres (width is the shorter side).
    double paperWidth = 210.0;
    double paperHeight = 297.0;
    Orientation orientation = Orientation::Portrait;
    double leftMargin = 10.0;
    double topMargin = 10.0;
    double rightMargin = 10.0;
    double bottomMargin = 10.0;

    /// Width and height of the page as printed (landscape swaps the sides).
    double width() const;
    double height() const;
    /// The printable band width: page width less the left and right margins.
    double contentWidth() const { return width() - leftMargin - rightMargin; }

    /// A known paper with 10 mm margins.
    static PageSettings of(PaperSize paper, Orientation orientation);
    /// Portrait size of a known paper code; false for Custom or an unknown code.
    static bool paperDimensions(PaperSize paper, double& width, double& height);
};

} // namespace reportkit
