// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// Which of a Linux desktop's displays the window opens on. Under Wayland only a window that goes
// through X (Xwayland) stands where its program puts it; Qt, left to itself, takes its Wayland
// plugin whenever it can. So where an X display is there and the user has chosen no Qt platform,
// the window goes through X, and Wayland alone serves only where there is no X.
struct DisplayChoice {
    std::string platform;  // for QT_QPA_PLATFORM; empty: as the user chose
    std::string error;     // set when there is nothing to show a window on
};

[[nodiscard]] DisplayChoice ChooseDisplay(std::string_view x_display,
                                          std::string_view wayland_display,
                                          std::string_view qt_platform);

// Applies the choice to this process before the toolkit starts. Without a display it says so in
// one line on stderr and gives false. Elsewhere than on Linux it does nothing.
[[nodiscard]] bool UseDesktopDisplay(std::string_view program_path);
