// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string_view>

namespace emblem {

inline constexpr int kPictureWidth = 105;
inline constexpr int kPictureHeight = 89;

// One level a pixel: each row is 105 pairs of upper-case hexadecimal digits.
using Plane = std::array<std::string_view, kPictureHeight>;

// Plane 1 is blue on every row; planes 2 and 3 are red and green on odd rows (counted from 1)
// and the other way round on even rows.
extern const Plane kPlane1;
extern const Plane kPlane2;
extern const Plane kPlane3;

}  // namespace emblem
