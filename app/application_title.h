// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace app {

// The title the task bar and error boxes show: the program file's name (UTF-8) without its
// folder, cut before its first ".", its first character kept and every later letter that has a
// lower case lowered (Unicode's simple mapping, the same in every locale).
[[nodiscard]] std::string ApplicationTitle(std::string_view program_path);

}  // namespace app
