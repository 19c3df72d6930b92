// Where a laid-out object's content goes in its box.
#include "layout/ObjectPlacement.h"

#include <gtest/gtest.h>

using reportkit::HAlign;
using reportkit::VAlign;
namespace layout = reportkit::layout;

namespace {

TEST(ObjectPlacement, ATextBlockSitsInsideThePaddingAtItsVerticalAlignment) {
    // A cell of 10 mm at 5 mm down the page, 0.5 mm of padding: 9 mm of room.
    const QRectF box(20, 5, 40, 10);
    struct Case {
        const char* name;
        VAlign align;
        double blockHeight;
        double top;
    };
    const Case cases[] = {
        {"at the top", VAlign::Top, 4, 5.5},
        {"in the middle of the room", VAlign::Center, 4, 8},
        {"at the bottom of the room", VAlign::Bottom, 4, 10.5},
        // A block taller than its cell (one that cannot grow) runs out of it
        // above as much as below.
        {"a block taller than the room, centred", VAlign::Center, 11, 4.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPointF origin = layout::textBlockOrigin(box, 0.5, 0.5, c.align, c.blockHeight);
        EXPECT_DOUBLE_EQ(origin.x(), 20.5);
        EXPECT_DOUBLE_EQ(origin.y(), c.top);
    }
}

TEST(ObjectPlacement, ALineBeginsWhereItsAlignmentPutsIt) {
    struct Case {
        const char* name;
        HAlign align;
        double width;
        double start;
    };
    const Case cases[] = {
        {"left", HAlign::Left, 30, 0},
        {"right: ends at the room's edge", HAlign::Right, 30, 10},
        {"centred", HAlign::Center, 30, 5},
        // One line has no blanks to spread.
        {"justified, as left", HAlign::Justify, 30, 0},
        // An amount wider than its cell keeps its last digit at the edge.
        {"right, wider than the room", HAlign::Right, 45, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(layout::lineStart(c.align, c.width, 40), c.start);
    }
}

TEST(ObjectPlacement, APictureFitsItsBoxOrKeepsItsNaturalSize) {
    // 96 pixels are an inch at 96 dpi: 25.4 mm.
    const QRectF box(10, 10, 60, 30);
    struct Case {
        const char* name;
        double widthPx, heightPx;
        bool fit, center;
        QRectF rect;
    };
    const Case cases[] = {
        // Twice as wide as high in a box twice as wide: it fills the box.
        {"fitted", 200, 100, true, true, QRectF(10, 10, 60, 30)},
        // As high as wide: the height sets the scale, the width centres.
        {"fitted and centred", 100, 100, true, true, QRectF(25, 10, 30, 30)},
        {"fitted at the corner", 100, 100, true, false, QRectF(10, 10, 30, 30)},
        {"natural size", 96, 48, false, false, QRectF(10, 10, 25.4, 12.7)},
        // Larger than the box at its natural size: made to fit after all.
        {"natural size too large", 960, 96, false, false, QRectF(10, 10, 60, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF r = layout::pictureRect(box, c.widthPx, c.heightPx, c.fit, c.center);
        EXPECT_NEAR(r.left(), c.rect.left(), 1e-9);
        EXPECT_NEAR(r.top(), c.rect.top(), 1e-9);
        EXPECT_NEAR(r.width(), c.rect.width(), 1e-9);
        EXPECT_NEAR(r.height(), c.rect.height(), 1e-9);
    }
}

TEST(ObjectPlacement, AHorizontalLineStaysHorizontalWhenItsBandGrows) {
    const QPointF from(10, 20);
    EXPECT_EQ(layout::lineEnd(from, 50, 0, 7), QPointF(60, 20));
    // A vertical rule between cells reaches down as far as they grew.
    EXPECT_EQ(layout::lineEnd(from, 0, 4, 7), QPointF(10, 27));
}

} // namespace
