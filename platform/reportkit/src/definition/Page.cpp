/*
 * Works out page dimensions from a paper size and an orientation.
 */
#include "reportkit/Page.h"

namespace reportkit {

// Landscape is applied on reading, by swapping the stored sides: A4 stays stored as 210 x 297 and
// gives a width of 297 and a height of 210.
double PageSettings::width() const {
    return orientation == Orientation::Landscape ? paperHeight : paperWidth;
}

double PageSettings::height() const {
    return orientation == Orientation::Landscape ? paperWidth : paperHeight;
}

bool PageSettings::paperDimensions(PaperSize paper, double& width, double& height) {
    switch (paper) {
    case PaperSize::Letter:
        width = 215.9, height = 279.4;
        return true;
    case PaperSize::Legal:
        width = 215.9, height = 355.6;
        return true;
    case PaperSize::A3:
        width = 297.0, height = 420.0;
        return true;
    case PaperSize::A4:
        width = 210.0, height = 297.0;
        return true;
    case PaperSize::A5:
        width = 148.0, height = 210.0;
        return true;
    case PaperSize::Custom:
        break;
    }
    // Custom has no fixed size. The outputs stay untouched, so of() keeps the default dimensions
    // of PageSettings for it.
    return false;
}

PageSettings PageSettings::of(PaperSize paper, Orientation orientation) {
    PageSettings p;
    p.paperSize = paper;
    paperDimensions(paper, p.paperWidth, p.paperHeight);
    p.orientation = orientation;
    return p;
}

} // namespace reportkit
