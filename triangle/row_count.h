// SPDX-License-Identifier: MIT
#pragma once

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

}  // namespace triangle
