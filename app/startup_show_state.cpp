// SPDX-License-Identifier: MIT
// The one place where the platforms differ.
#include "app/startup_show_state.h"

#ifdef _WIN32
#include <windows.h>
#endif

ShowState StartupShowState() {
#ifdef _WIN32
    STARTUPINFOW info{};
    info.cb = sizeof info;
    GetStartupInfoW(&info);
    if ((info.dwFlags & STARTF_USESHOWWINDOW) != 0) {
        switch (info.wShowWindow) {
            case SW_SHOWMAXIMIZED:
                return ShowState::kMaximized;
            case SW_SHOWMINNOACTIVE:
            case SW_SHOWMINIMIZED:
            case SW_MINIMIZE:
                return ShowState::kMinimizedNoActivate;
            default:
                break;
        }
    }
#endif
    return ShowState::kNormal;
}
