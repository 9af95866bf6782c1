// SPDX-License-Identifier: MIT
#pragma once

#include "app/show_state.h"

// The show state the system hands the program at start, from its start-up information.
[[nodiscard]] app::ShowState StartupShowState();
