// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

// Shows an error that escaped a handler in the application's error box; the program goes on.
void ShowEscapedError(std::string_view message);
