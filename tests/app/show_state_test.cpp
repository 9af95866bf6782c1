// SPDX-License-Identifier: MIT
#include "app/show_state.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(ShowStateTest, HonoursOnlyMaximisedAndMinimisedWithoutActivation) {
    // The system's show commands by value: SW_HIDE 0 to SW_FORCEMINIMIZE 11.
    const ShowState expected[] = {
        ShowState::kNormal,               // SW_HIDE
        ShowState::kNormal,               // SW_SHOWNORMAL
        ShowState::kNormal,               // SW_SHOWMINIMIZED
        ShowState::kMaximized,            // SW_SHOWMAXIMIZED
        ShowState::kNormal,               // SW_SHOWNOACTIVATE
        ShowState::kNormal,               // SW_SHOW
        ShowState::kNormal,               // SW_MINIMIZE
        ShowState::kMinimizedNoActivate,  // SW_SHOWMINNOACTIVE
        ShowState::kNormal,               // SW_SHOWNA
        ShowState::kNormal,               // SW_RESTORE
        ShowState::kNormal,               // SW_SHOWDEFAULT
        ShowState::kNormal,               // SW_FORCEMINIMIZE
    };
    for (std::uint32_t command = 0; command < std::size(expected); ++command) {
        EXPECT_EQ(ShowStateFor(true, command), expected[command]) << "show command " << command;
        EXPECT_EQ(ShowStateFor(false, command), ShowState::kNormal) << "show command " << command;
    }
    EXPECT_EQ(ShowStateFor(true, 0xFFFF), ShowState::kNormal);
}

}  // namespace
}  // namespace app
