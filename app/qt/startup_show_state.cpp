// SPDX-License-Identifier: MIT
// The one place where the platforms differ.
#include "app/qt/startup_show_state.h"

#ifdef _WIN32
#include <windows.h>
#endif

app::ShowState StartupShowState() {
#ifdef _WIN32
    STARTUPINFOW info{};
    info.cb = sizeof info;
    GetStartupInfoW(&info);
    return app::ShowStateFor((info.dwFlags & STARTF_USESHOWWINDOW) != 0, info.wShowWindow);
#else
    return app::ShowState::kNormal;
#endif
}
