#pragma once
// Painting prepared pages with QPainter: the preview, printing and page
// pictures. The painter draws the glyphs of the same font files the layout
// measured, at the positions the layout chose, so what shows is what the PDF
// holds. Needs a QGuiApplication (the glyphs come through Qt's font engine).

#include "reportkit/Prepared.h"

#include <QImage>
#include <QPointF>
#include <QString>

#include <map>
#include <memory>

class QPainter;

namespace reportkit {

class PageRenderer {
public:
    /// The report is not owned and must outlive the renderer.
    explicit PageRenderer(const PreparedReport& report);
    ~PageRenderer();
    PageRenderer(const PageRenderer&) = delete;
    PageRenderer& operator=(const PageRenderer&) = delete;

    /// Paints page `page` (0-based) with its top-left corner at `origin`
    /// (painter coordinates) and `pixelsPerMm` painter units per millimetre.
    /// With `printing`, items that do not print are left out. Paints no
    /// background: the caller fills the paper.
    void paint(QPainter& painter, int page, QPointF origin, double pixelsPerMm,
               bool printing = false);

    /// The page on white at a resolution in dots per inch.
    QImage image(int page, double dpi);

private:
    struct Cache;
    const PreparedReport& report_;
    std::unique_ptr<Cache> cache_;
};

/// Writes one page as a PNG picture at `dpi` (through a temporary file).
/// Throws rtl::Exception naming the path on failure.
void savePagePng(const PreparedReport& report, int page, const QString& path, double dpi = 96);

} // namespace reportkit
