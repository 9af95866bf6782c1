// SPDX-License-Identifier: MIT
#include "app/application_title.h"

#include <algorithm>

namespace app {

std::string ApplicationTitle(std::string_view program_path) {
    const auto slash = program_path.find_last_of("/\\");
    std::string_view name =
        slash == std::string_view::npos ? program_path : program_path.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    std::string title(name);
    std::transform(title.begin() + (title.empty() ? 0 : 1), title.end(),
                   title.begin() + (title.empty() ? 0 : 1), [](unsigned char c) {
                       return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
                   });
    return title;
}

}  // namespace app
