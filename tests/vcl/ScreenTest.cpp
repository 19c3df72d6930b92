/*
 * Checks how the screen's cursor number maps onto Qt's application-wide stack of override cursors,
 * where one return to the default must leave the stack empty.
 */
#include "vcl/Screen.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>

using vcl::Screen;

TEST(Screen, SqlWaitShowsAWaitCursorUntilTheDefaultComesBack) {
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    Screen().SetCursor(vcl::crSQLWait);
    EXPECT_EQ(Screen().Cursor(), -17);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

    // Setting it again must not stack a second override that one return to
    // the default would leave behind.
    Screen().SetCursor(vcl::crSQLWait);
    Screen().SetCursor(vcl::crDefault);
    EXPECT_EQ(Screen().Cursor(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // With no override left, another return to the default must be harmless.
    Screen().SetCursor(vcl::crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Screen, AnotherShapeReplacesTheWaitCursorInPlace) {
    Screen().SetCursor(vcl::crSQLWait);
    // Changing shape must swap the existing override; a stacked one would leave the wait cursor
    // showing after the single return to the default below.
    Screen().SetCursor(-2);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    Screen().SetCursor(vcl::crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
