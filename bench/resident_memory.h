// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace bench {

// The resident set of this process now, in bytes.
[[nodiscard]] std::size_t ResidentBytes();

}  // namespace bench
