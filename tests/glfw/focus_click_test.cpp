// The click that brings the window back belongs to the desktop: dropped with its release; a click
// a moment later, or one into a window that kept its focus, is the game's.
#include <gtest/gtest.h>

#include "backend/glfw/window.h"

namespace {

TEST(FocusClick, TheClickThatReturnsTheFocusIsDroppedWithItsRelease) {
    plat::FocusClickFilter f;
    EXPECT_TRUE(f.accept_press(1.0)) << "a window that never lost the focus";
    EXPECT_TRUE(f.accept_release());
    f.focus_changed(false, 2.0);
    f.focus_changed(true, 5.0);
    EXPECT_FALSE(f.accept_press(5.05));
    EXPECT_FALSE(f.accept_release());
    EXPECT_TRUE(f.accept_press(5.3)) << "only the one click";
    EXPECT_TRUE(f.accept_release());
    // Focus back by the keyboard: the first click well after it is the game's.
    f.focus_changed(false, 6.0);
    f.focus_changed(true, 7.0);
    EXPECT_TRUE(f.accept_press(7.0 + plat::FocusClickFilter::window + 0.1));
    EXPECT_TRUE(f.accept_release());
}

}  // namespace
