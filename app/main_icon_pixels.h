// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace app {

inline constexpr int kMainIconSize = 32;

// The classic 16-colour palette in its usual order, as 0xRRGGBB.
extern const std::array<std::uint32_t, 16> kMainIconPalette;

// One hexadecimal palette index a pixel, row by row from the top.
extern const std::array<std::string_view, kMainIconSize> kMainIconPixels;

// The palette index of pixel (x, y).
[[nodiscard]] int MainIconIndex(int x, int y);

}  // namespace app
