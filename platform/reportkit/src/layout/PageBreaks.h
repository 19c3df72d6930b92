#pragma once
// Where bands go on the pages, and when a page ends: numbers and flags in,
// decisions out. The engine prints what these rules say.

#include <span>
#include <vector>

namespace reportkit::layout {

/// A page's frame, millimetres, and what its header and footer ask.
struct PageFrame {
    double height = 0;
    double topMargin = 0;
    double bottomMargin = 0;
    /// The page footer's design height, kept free below the body (0 without
    /// a page footer).
    double footerHeight = 0;
    bool pageHeaderOnFirstPage = true;
    bool footerOnLastPage = true;
};

class PageBreaks {
public:
    /// The bands that head a page, in this order, before its body.
    struct Headings {
        bool pageHeader = false;
        bool title = false;
        bool columnHeader = false;
        /// The open groups' headers that ask to be printed again.
        bool openGroups = false;
        friend bool operator==(const Headings&, const Headings&) = default;
    };

    /// Starts the next page (the first on the first call) in `frame`: its
    /// body is empty and begins at the top margin. The page header heads
    /// every page but the first when it does not print there; the report's
    /// title heads the first page alone; the column header every page; the
    /// open groups print their headers again on every page after the first.
    Headings startPage(const PageFrame& frame);
    /// 1-based; 0 before the first page.
    int page() const { return page_; }
    /// The first free place, millimetres from the page's top.
    double top() const { return top_; }
    /// Nothing but the page's headings is on it yet.
    bool bodyEmpty() const { return bodyEmpty_; }

    /// Before a body band is laid out: whether it needs a new page first,
    /// which a band that starts a new page does unless the page holds
    /// nothing but its headings.
    bool breaksBefore(bool startsNewPage) const { return startsNewPage && !bodyEmpty_; }
    /// Once laid out: whether a body band of that height needs a new page,
    /// as it does not fit above the page footer. A page that holds no body
    /// band yet takes any band (one taller than a whole page prints alone,
    /// cut at the bottom).
    bool breaksFor(double height) const;
    /// The top of a band of that height placed next; the band takes its
    /// height. A body band begins the body, a heading does not.
    double place(double height, bool body);

    /// Whether the page footer prints on the page that ends: on every page,
    /// but on the last only when it asks to.
    bool footerPrints(bool lastPage) const { return !lastPage || frame_.footerOnLastPage; }
    /// The tops of the page footer and the bands that follow it, of these
    /// heights, stacked in their order so that the last ends at the bottom
    /// margin.
    std::vector<double> footerTops(std::span<const double> heights) const;

private:
    PageFrame frame_;
    int page_ = 0;
    double top_ = 0;
    bool bodyEmpty_ = true;
};

} // namespace reportkit::layout
