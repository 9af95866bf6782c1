// SPDX-License-Identifier: MIT
#include "app/error_text.h"

#include <new>

namespace app {

std::string ErrorText(const std::exception& error) {
    // Its message is the type's name, "std::bad_alloc".
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
        return std::string(kOutOfMemoryText);
    }
    return error.what();
}

}  // namespace app
