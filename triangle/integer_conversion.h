// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

namespace triangle {

// Reads a signed 32-bit integer from a text and never fails: leading spaces, one sign, then
// decimal digits, or hexadecimal ones after "$", "x", "X" or "0x". The first character that is
// no digit of the base ends the number, and the sign counts only when the digits run to the end
// of the text. The magnitude wraps as an unsigned 32-bit value; reading stops before it would
// overflow. Bytes outside ASCII are never digits, so UTF-8 text can be passed as it is.
[[nodiscard]] std::int32_t TextToInt(std::string_view text);

}  // namespace triangle
