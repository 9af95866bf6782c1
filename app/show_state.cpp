// SPDX-License-Identifier: MIT
#include "app/show_state.h"

namespace app {

ShowState ShowStateFor(bool show_command_given, std::uint32_t show_command) {
    if (!show_command_given) return ShowState::kNormal;
    switch (show_command) {
        case kShowMaximized:
            return ShowState::kMaximized;
        case kShowMinNoActivate:
            return ShowState::kMinimizedNoActivate;
        default:
            return ShowState::kNormal;
    }
}

}  // namespace app
