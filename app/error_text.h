// SPDX-License-Identifier: MIT
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace app {

// What the error box says of an error that escaped a handler: the error's own message, unless
// that message is a programmer's word a person would not understand.
[[nodiscard]] std::string ErrorText(const std::exception& error);

// For an error that carries no message at all.
inline constexpr std::string_view kUnknownErrorText = "Unknown error";

// For memory that ran out.
inline constexpr std::string_view kOutOfMemoryText =
    "Not enough memory to finish this action; what it did before the memory ran out stays.";

}  // namespace app
