// SPDX-License-Identifier: MIT
#include "app/qt/desktop_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    const char* x_display;
    const char* wayland_display;
    const char* qt_platform;
    std::string platform;  // what the program sets; empty: nothing
    bool refused;
};

TEST(DesktopDisplayTest, XWhereverItIsThereAndTheUsersChoiceAbove) {
    const std::vector<Case> cases = {
        {":0", "wayland-0", "", "xcb;wayland", false},  // a Wayland session with Xwayland
        {":0", "", "", "xcb", false},
        {"", "wayland-0", "", "wayland", false},
        {":0", "wayland-0", "wayland", "", false},  // the user's choice stands
        {"", "", "offscreen", "", false},
        {"", "", "", "", true},
    };
    for (const Case& c : cases) {
        const DisplayChoice choice = ChooseDisplay(c.x_display, c.wayland_display, c.qt_platform);
        const std::string where = std::string("DISPLAY=") + c.x_display +
                                  " WAYLAND_DISPLAY=" + c.wayland_display +
                                  " QT_QPA_PLATFORM=" + c.qt_platform;
        EXPECT_EQ(choice.platform, c.platform) << where;
        EXPECT_EQ(!choice.error.empty(), c.refused) << where;
    }
}

}  // namespace
