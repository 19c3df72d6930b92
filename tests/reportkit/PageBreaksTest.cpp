// The page-break rules: which page a band goes on, where, and what heads
// and ends each page.
#include "layout/PageBreaks.h"

#include <gtest/gtest.h>

using reportkit::layout::PageBreaks;
using reportkit::layout::PageFrame;

namespace {

// A page 200 mm high with 10 mm margins and a page footer of 20 mm: the body
// runs from 10 to 170.
constexpr PageFrame kFrame{.height = 200, .topMargin = 10, .bottomMargin = 10, .footerHeight = 20};

struct Placed {
    double height;
    bool body; // a body band; else a heading (page header, title ...)
};

// A page started in `frame` with these bands on it already.
PageBreaks pageWith(const std::vector<Placed>& placed, const PageFrame& frame = kFrame) {
    PageBreaks breaks;
    breaks.startPage(frame);
    for (const Placed& p : placed)
        breaks.place(p.height, p.body);
    return breaks;
}

TEST(PageBreaks, ABandThatDoesNotFitAboveThePageFooterGoesOnTheNextPage) {
    PageFrame noFooter = kFrame;
    noFooter.footerHeight = 0;
    struct Case {
        const char* name;
        std::vector<Placed> placed;
        double height;
        bool breaks;
        PageFrame frame = kFrame;
    };
    const Case cases[] = {
        // 110 + 60 ends at the body's bottom, 170.
        {"a band that ends on the body's bottom fits", {{100, true}}, 60, false},
        {"a hundredth of a millimetre more breaks", {{100, true}}, 60.01, true},
        // Without a page footer the body runs down to the bottom margin.
        {"the page footer's design height is kept free", {{100, true}}, 60.01, false, noFooter},
        // It prints alone on its page, cut at the bottom, rather than never.
        {"an empty body takes a band taller than the page", {}, 500, false},
        // The page's headings alone leave the body empty.
        {"below the headings alone any band goes", {{150, false}}, 100, false},
        {"below a body band it must fit", {{150, false}, {0, true}}, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pageWith(c.placed, c.frame).breaksFor(c.height), c.breaks);
    }
}

TEST(PageBreaks, AGroupThatStartsANewPageBreaksUnlessThePageHoldsOnlyItsHeadings) {
    struct Case {
        const char* name;
        std::vector<Placed> placed;
        bool startsNewPage;
        bool breaks;
    };
    const Case cases[] = {
        // Each group on a page of its own: the second group's header breaks.
        {"after the rows of the group before", {{20, false}, {5, true}}, true, true},
        // The first group comes right below the page header and the title.
        {"below the page's headings alone", {{20, false}, {15, false}}, true, false},
        {"a band that does not ask for it", {{20, false}, {5, true}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pageWith(c.placed).breaksBefore(c.startsNewPage), c.breaks);
    }
}

TEST(PageBreaks, BandsGoOneBelowAnotherFromTheTopMarginOfEachPage) {
    PageBreaks breaks;
    EXPECT_EQ(breaks.page(), 0);
    breaks.startPage(kFrame);
    EXPECT_EQ(breaks.page(), 1);
    EXPECT_DOUBLE_EQ(breaks.place(20, false), 10);
    EXPECT_TRUE(breaks.bodyEmpty());
    EXPECT_DOUBLE_EQ(breaks.place(5, true), 30);
    EXPECT_DOUBLE_EQ(breaks.place(5, true), 35);
    EXPECT_DOUBLE_EQ(breaks.top(), 40);
    EXPECT_FALSE(breaks.bodyEmpty());
    breaks.startPage(kFrame);
    EXPECT_EQ(breaks.page(), 2);
    EXPECT_DOUBLE_EQ(breaks.top(), 10);
    EXPECT_TRUE(breaks.bodyEmpty());
}

TEST(PageBreaks, TheTitleHeadsTheFirstPageAndOpenGroupsReprintOnTheOthers) {
    using Headings = PageBreaks::Headings;
    struct Case {
        const char* name;
        bool pageHeaderOnFirstPage;
        int page;
        Headings headings;
    };
    const Case cases[] = {
        {"the first page",
         true,
         1,
         {.pageHeader = true, .title = true, .columnHeader = true, .openGroups = false}},
        // A page header that leaves the first page to the title.
        {"the first page without its page header",
         false,
         1,
         {.pageHeader = false, .title = true, .columnHeader = true, .openGroups = false}},
        // A group that goes on over a page break shows its header again.
        {"a later page",
         false,
         2,
         {.pageHeader = true, .title = false, .columnHeader = true, .openGroups = true}},
        {"any later page",
         true,
         3,
         {.pageHeader = true, .title = false, .columnHeader = true, .openGroups = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageFrame frame = kFrame;
        frame.pageHeaderOnFirstPage = c.pageHeaderOnFirstPage;
        PageBreaks breaks;
        Headings headings;
        for (int p = 1; p <= c.page; ++p)
            headings = breaks.startPage(frame);
        EXPECT_EQ(headings, c.headings);
    }
}

TEST(PageBreaks, FootersStackUpSoTheLastEndsAtTheBottomMargin) {
    struct Case {
        const char* name;
        std::vector<double> heights;
        std::vector<double> tops;
    };
    const Case cases[] = {
        {"a page footer alone", {20}, {170}},
        // A page footer that grew, and the child bands that follow it: the
        // body's bottom was reckoned with its design height, so it may
        // overlap the body's last band; the footer stays whole.
        {"a grown page footer and its children", {24, 4, 3}, {159, 183, 187}},
        {"no band printed", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> tops = pageWith({}).footerTops(c.heights);
        ASSERT_EQ(tops.size(), c.tops.size());
        for (std::size_t i = 0; i < tops.size(); ++i)
            EXPECT_DOUBLE_EQ(tops[i], c.tops[i]) << "band " << i;
    }

    PageFrame notOnLast = kFrame;
    notOnLast.footerOnLastPage = false;
    EXPECT_TRUE(pageWith({}).footerPrints(true));
    EXPECT_TRUE(pageWith({}, notOnLast).footerPrints(false));
    EXPECT_FALSE(pageWith({}, notOnLast).footerPrints(true));
}

} // namespace
