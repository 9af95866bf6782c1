// SPDX-License-Identifier: MIT
#include "triangle/row_count.h"

#include "triangle/integer_conversion.h"
#include "triangle/render_triangle.h"

namespace triangle {

// Clamps the number from TextToInt; at the low end the exact text decides, so "1" stays but " 1"
// is rewritten to "2".
RowCount ResolveRowCount(std::string_view text) {
    const std::int32_t value = TextToInt(text);
    if (value <= kMinRows) {
        if (text.empty() || text == "1") return {kMinRows, std::nullopt};
        return {kMinRows, "2"};
    }
    if (value >= kMaxRows) return {kMaxRows, "62"};
    return {value, std::nullopt};
}

}  // namespace triangle
