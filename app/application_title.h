// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace app {

// The title the task bar and error boxes show: the program file's name without its folder, cut
// before its first ".", its first character kept and the rest in lower case.
[[nodiscard]] std::string ApplicationTitle(std::string_view program_path);

}  // namespace app
