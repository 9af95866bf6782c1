// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace triangle {

struct RowCount {
    std::int32_t rows;  // always within [kMinRows, kMaxRows]
    // The text the edit box must show instead, where the typed one is corrected.
    std::optional<std::string_view> write_back;
};

// Maps any typed text to a row count. The empty text and "1" stand as typed (the user may be
// about to type more); any other text worth 2 or less reads "2", and 62 or more reads "62".
[[nodiscard]] RowCount ResolveRowCount(std::string_view text);

// How many first code units of a text decide its row count: those, with anything after them,
// resolve as the whole text does, so a text of megabytes need not be read whole. The number
// ends at most ten digits after the spaces, signs, prefixes and zeros it may start with; one
// character more is enough to tell that it ends there. UTF-8 or UTF-16 alike.
template <typename Char>
[[nodiscard]] std::size_t DecidingLength(std::basic_string_view<Char> text) {
    const auto leading = [](Char c) {
        return c == Char(' ') || c == Char('+') || c == Char('-') || c == Char('$') ||
               c == Char('x') || c == Char('X') || c == Char('0');
    };
    std::size_t run = 0;
    while (run < text.size() && leading(text[run])) ++run;
    return std::min(text.size(), run + 11);
}

}  // namespace triangle
