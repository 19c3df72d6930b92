#include "PageBreaks.h"

namespace reportkit::layout {

namespace {

constexpr double eps = 1e-6;

} // namespace

PageBreaks::Headings PageBreaks::startPage(const PageFrame& frame) {
    frame_ = frame;
    ++page_;
    top_ = frame_.topMargin;
    bodyEmpty_ = true;
    const bool first = page_ == 1;
    Headings h;
    h.pageHeader = !first || frame_.pageHeaderOnFirstPage;
    h.title = first;
    h.columnHeader = true;
    h.openGroups = !first;
    return h;
}

bool PageBreaks::breaksFor(double height) const {
    const double bottom = frame_.height - frame_.bottomMargin - frame_.footerHeight;
    return !bodyEmpty_ && top_ + height > bottom + eps;
}

double PageBreaks::place(double height, bool body) {
    const double at = top_;
    top_ += height;
    if (body)
        bodyEmpty_ = false;
    return at;
}

std::vector<double> PageBreaks::footerTops(std::span<const double> heights) const {
    double total = 0;
    for (const double h : heights)
        total += h;
    std::vector<double> tops;
    tops.reserve(heights.size());
    double y = frame_.height - frame_.bottomMargin - total;
    for (const double h : heights) {
        tops.push_back(y);
        y += h;
    }
    return tops;
}

} // namespace reportkit::layout
