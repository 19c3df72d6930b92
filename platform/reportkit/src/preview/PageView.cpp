/*
 * Lays out the pages of a report in one column and paints the part that shows, with the find marks
 * on top. layoutPages() works out the top of each page in content pixels and sets the scroll bars;
 * pageRect(), currentPage(), scrollToPage() and painting all rely on those tops, so it must run
 * again whenever the report, the scale or the viewport size changes. Content coordinates become
 * viewport coordinates by subtracting the scroll bar values.
 */
#include "PageView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace reportkit {

PageView::PageView(QWidget* parent)
    : QAbstractScrollArea(parent) {
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
}

void PageView::setReport(const PreparedReport* report) {
    report_ = report;
    renderer_ = report ? std::make_unique<PageRenderer>(*report) : nullptr;
    // Marks hold page numbers and boxes of the former report, so they cannot outlive it.
    marks_.clear();
    currentMark_ = -1;
    layoutPages();
}

void PageView::setPixelsPerMm(double scale) {
    // Read before the new layout, since the scroll value means another place once the tops have
    // moved. The view returns to the top of that page.
    const int page = currentPage();
    scale_ = std::clamp(scale, 0.2, 40.0);
    layoutPages();
    scrollToPage(page);
}

// With a scale of 2 and pages 297 mm high, the tops are 12 and 12 + 594 + 12 = 618. The width is
// that of the widest page plus a gap on both sides.
void PageView::layoutPages() {
    tops_.clear();
    contentWidth_ = 0;
    double y = gap;
    if (report_) {
        for (const PreparedPage& p : report_->pages()) {
            tops_.push_back(y);
            y += p.height() * scale_ + gap;
            contentWidth_ = std::max(contentWidth_, p.width() * scale_ + 2 * gap);
        }
    }
    contentHeight_ = y;
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(contentWidth_)) - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(contentHeight_)) - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(20);
    viewport()->update();
}

QRectF PageView::pageRect(int page) const {
    const PreparedPage& p = report_->pages()[std::size_t(page)];
    const double w = p.width() * scale_;
    const double left =
        std::max(double(gap), (std::max(contentWidth_, double(viewport()->width())) - w) / 2);
    return QRectF(left, tops_[std::size_t(page)], w, p.height() * scale_);
}

// Finds the last page whose top, less the gap above it, has been reached. The extra pixel makes up
// for the rounding in scrollToPage(): a top of 618.4 scrolls to 606, and 606 + 1 + 12 = 619 still
// counts that page as current.
int PageView::currentPage() const {
    if (tops_.empty())
        return 0;
    const double y = verticalScrollBar()->value() + 1;
    const auto it = std::upper_bound(tops_.begin(), tops_.end(), y + gap);
    return std::max(0, int(it - tops_.begin()) - 1);
}

void PageView::scrollToPage(int page, double yMm) {
    if (tops_.empty())
        return;
    page = std::clamp(page, 0, int(tops_.size()) - 1);
    verticalScrollBar()->setValue(int(std::lround(tops_[std::size_t(page)] - gap + yMm * scale_)));
    viewport()->update();
}

void PageView::setMarks(std::vector<std::pair<int, QRectF>> marks, int current) {
    marks_ = std::move(marks);
    currentMark_ = current;
    viewport()->update();
}

void PageView::paintEvent(QPaintEvent* event) {
    if (!report_)
        return;
    QPainter painter(viewport());
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRectF visible = QRectF(event->rect()).translated(scroll);
    // Only the pages that show are painted.
    const auto first = std::upper_bound(tops_.begin(), tops_.end(), visible.top()) - tops_.begin();
    // Starts one page earlier than the search result, because the page that begins above the
    // visible area may still reach into it. Tops ascend, so the loop can stop at the first page
    // below.
    for (int page = std::max(0, int(first) - 1); page < int(tops_.size()); ++page) {
        const QRectF r = pageRect(page);
        if (r.top() > visible.bottom())
            break;
        if (!r.intersects(visible))
            continue;
        const QRectF onScreen = r.translated(-scroll);
        painter.fillRect(onScreen.translated(3, 3), QColor(0, 0, 0, 90));
        painter.fillRect(onScreen, Qt::white);
        renderer_->paint(painter, page, onScreen.topLeft(), scale_);
        ++pagesPainted_;
        for (std::size_t m = 0; m < marks_.size(); ++m) {
            if (marks_[m].first != page)
                continue;
            const QRectF& b = marks_[m].second;
            const QRectF box(onScreen.left() + b.left() * scale_, onScreen.top() + b.top() * scale_,
                             b.width() * scale_, b.height() * scale_);
            const bool strong = int(m) == currentMark_;
            painter.fillRect(box, strong ? QColor(255, 140, 0, 110) : QColor(255, 230, 0, 90));
        }
    }
}

void PageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    layoutPages();
}

// Repaints the whole viewport instead of shifting its pixels, and emits the signal only when the
// top page differs from the last one announced.
void PageView::scrollContentsBy(int, int) {
    viewport()->update();
    const int page = currentPage();
    if (page != lastCurrent_) {
        lastCurrent_ = page;
        emit currentPageChanged(page);
    }
}

} // namespace reportkit
