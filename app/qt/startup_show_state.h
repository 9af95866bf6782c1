// SPDX-License-Identifier: MIT
#pragma once

#include "app/show_state.h"

// The show state the system hands the program at start; normal where it hands none.
[[nodiscard]] app::ShowState StartupShowState();
