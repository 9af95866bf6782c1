// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace app {

// How the window is shown at start.
enum class ShowState { kNormal, kMaximized, kMinimizedNoActivate };

// The start-up information a Windows process is handed: whether it carries a show command, and
// which. Only these two of the system's show commands are honoured; every other starts normal.
inline constexpr std::uint32_t kShowMaximized = 3;      // SW_SHOWMAXIMIZED
inline constexpr std::uint32_t kShowMinNoActivate = 7;  // SW_SHOWMINNOACTIVE

[[nodiscard]] ShowState ShowStateFor(bool show_command_given, std::uint32_t show_command);

}  // namespace app
