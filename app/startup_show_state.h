// SPDX-License-Identifier: MIT
#pragma once

#include "app/form1.h"

// The show state the system hands the program at start; normal where it hands none.
[[nodiscard]] ShowState StartupShowState();
