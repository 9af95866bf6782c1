// SPDX-License-Identifier: MIT
#pragma once

#include "triangle/line_list.h"

namespace triangle {

inline constexpr int kMinRows = 2;
inline constexpr int kMaxRows = 62;
inline constexpr int kStartSpan = 200;  // lines the start command resets
inline constexpr int kAutoSpan = 62;    // lines an auto redraw resets

// Writes `rows` rows of the triangle into the first lines of `lines` and a single space into the
// following ones up to `span`, after appending rows - 2 empty lines. Lines from `span` on are left
// as they are. `rows` must lie in [kMinRows, kMaxRows].
void RenderTriangle(LineList& lines, int rows, int span);

}  // namespace triangle
