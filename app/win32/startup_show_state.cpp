// SPDX-License-Identifier: MIT
#include "app/win32/startup_show_state.h"

#include <windows.h>

app::ShowState StartupShowState() {
    STARTUPINFOW info{};
    info.cb = sizeof info;
    GetStartupInfoW(&info);
    return app::ShowStateFor((info.dwFlags & STARTF_USESHOWWINDOW) != 0, info.wShowWindow);
}
