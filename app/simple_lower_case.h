// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

namespace app {

// The simple lower-case mapping of Unicode: one code point for one, the code point itself where
// it has no lower case. The same on every system, whatever its locale.
[[nodiscard]] char32_t SimpleLowerCase(char32_t c);

namespace detail {

// Code points first, first + stride, ... up to last lower by adding delta.
struct LowerCaseRun {
    char32_t first;
    char32_t last;
    std::int32_t delta;
    std::uint8_t stride;
};
extern const LowerCaseRun kLowerCaseRuns[];
extern const std::size_t kLowerCaseRunCount;

}  // namespace detail
}  // namespace app
