// SPDX-License-Identifier: MIT
#include "triangle/integer_conversion.h"

namespace triangle {

namespace {

// Scans the text once from left to right, past spaces, a sign and a base prefix, then over the
// digits, with p left at the first character not consumed. Where p stops decides whether the sign
// applies.
constexpr std::uint32_t kNoDigit = 16;

constexpr std::uint32_t DigitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
    if (hex && c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
    if (hex && c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
    return kNoDigit;
}

}  // namespace

std::int32_t TextToInt(std::string_view text) {
    std::size_t p = 0;
    const std::size_t n = text.size();
    while (p < n && text[p] == ' ') ++p;

    bool negative = false;
    if (p < n && (text[p] == '-' || text[p] == '+')) negative = text[p++] == '-';

    bool hex = false;
    if (p < n && (text[p] == '$' || text[p] == 'x' || text[p] == 'X')) {
        hex = true;
        ++p;
    } else if (p + 1 < n && text[p] == '0' && (text[p + 1] == 'x' || text[p + 1] == 'X')) {
        hex = true;
        p += 2;
    }

    const std::uint32_t base = hex ? 16 : 10;
    // The largest magnitude that can take one more digit within 32 bits: 214748364 * 10 + 9 is
    // 2147483649, which the final cast turns negative.
    const std::uint32_t limit = hex ? 0x0FFFFFFFu : 214748364u;
    std::uint32_t magnitude = 0;
    for (; p < n; ++p) {
        const std::uint32_t digit = DigitValue(text[p], hex);
        if (digit == kNoDigit || magnitude > limit) break;
        magnitude = magnitude * base + digit;
    }

    // Stopping early drops the sign, so "-12a" gives 12.
    if (p == n && negative) magnitude = 0u - magnitude;
    return static_cast<std::int32_t>(magnitude);
}

}  // namespace triangle
