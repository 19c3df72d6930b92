#pragma once
// The scrolling view of a preview: the pages one below the other, each
// painted only when it shows, the find hits marked over them.

#include "reportkit/PainterRenderer.h"
#include "reportkit/Prepared.h"

#include <QAbstractScrollArea>
#include <QRectF>

#include <memory>
#include <vector>

namespace reportkit {

class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);

    /// The report is not owned; call again when it changes.
    void setReport(const PreparedReport* report);
    void setPixelsPerMm(double scale);
    double pixelsPerMm() const { return scale_; }

    /// The page at the top of the view.
    int currentPage() const;
    /// Scrolls so that `yMm` of `page` is at the top of the view.
    void scrollToPage(int page, double yMm = 0);

    /// Boxes (millimetres) to mark on pages, and the one to mark strongest.
    void setMarks(std::vector<std::pair<int, QRectF>> marks, int current);

    /// Pages painted since the view was created (pages are painted on demand).
    int pagesPainted() const { return pagesPainted_; }

    static constexpr int gap = 12; // pixels around and between pages

signals:
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void layoutPages();
    QRectF pageRect(int page) const; // in content coordinates

    const PreparedReport* report_ = nullptr;
    std::unique_ptr<PageRenderer> renderer_;
    double scale_ = 96 / 25.4;
    std::vector<double> tops_; // content y of each page
    double contentWidth_ = 0;
    double contentHeight_ = 0;
    std::vector<std::pair<int, QRectF>> marks_;
    int currentMark_ = -1;
    int pagesPainted_ = 0;
    int lastCurrent_ = -1;
};

} // namespace reportkit
