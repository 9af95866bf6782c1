// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/win32/application.h"
#include "app/win32/startup_show_state.h"

int main(int argc, char** argv) {
    // Started by the show-state test to report what its start-up information asked for.
    if (argc == 2 && std::string_view(argv[1]) == "--report-startup-show-state") {
        return 10 + static_cast<int>(StartupShowState());
    }
    testing::InitGoogleTest(&argc, argv);
    // A desktop of its own: windows of tests that run side by side would otherwise take each
    // other's activation and focus.
    const std::wstring desktop = L"test-" + std::to_wstring(GetCurrentProcessId());
    const HDESK own = CreateDesktopW(desktop.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (!own || !SetThreadDesktop(own)) return 3;
    TApplication application(GetModuleHandleW(nullptr));
    return RUN_ALL_TESTS();
}
