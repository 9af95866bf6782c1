// SPDX-License-Identifier: MIT
// The show state is read from the process's own start-up information, so each case starts this
// test program again with the information a launcher would give it.

#include "app/win32/startup_show_state.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace {

std::wstring ThisProgram() {
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    return {path.data(), length};
}

// The state a started copy reports for the given start-up information.
std::optional<app::ShowState> Reported(bool show_command_given, WORD show_command) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (show_command_given) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = show_command;
    }
    std::wstring command_line = L"\"" + ThisProgram() + L"\" --report-startup-show-state";
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return std::nullopt;
    }
    WaitForSingleObject(process.hProcess, 30000);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (code < 10 || code > 12) return std::nullopt;
    return static_cast<app::ShowState>(code - 10);
}

TEST(StartupShowStateTest, ReadsTheShowCommandItWasStartedWith) {
    struct Case {
        const char* name;
        bool given;
        WORD command;
        app::ShowState expected;
    };
    for (const Case& c : {Case{"none given", false, SW_SHOWMAXIMIZED, app::ShowState::kNormal},
                          Case{"maximised", true, SW_SHOWMAXIMIZED, app::ShowState::kMaximized},
                          Case{"minimised without activation", true, SW_SHOWMINNOACTIVE,
                               app::ShowState::kMinimizedNoActivate},
                          Case{"minimised", true, SW_SHOWMINIMIZED, app::ShowState::kNormal},
                          Case{"hidden", true, SW_HIDE, app::ShowState::kNormal},
                          Case{"normal", true, SW_SHOWNORMAL, app::ShowState::kNormal}}) {
        EXPECT_EQ(Reported(c.given, c.command), c.expected) << c.name;
    }
}

}  // namespace
