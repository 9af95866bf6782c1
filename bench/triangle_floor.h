// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace bench {

// Room for the longest text WriteTriangleText makes.
inline constexpr std::size_t kTriangleTextCapacity = 64 * 1024;

// The text a start command leaves in the start-up text box for `rows` rows, written in one
// pass straight into `out` (at least kTriangleTextCapacity bytes); returns its length. No
// rendering can do less work, which makes it the floor the rendering is measured against.
[[nodiscard]] std::size_t WriteTriangleText(int rows, char* out);

}  // namespace bench
