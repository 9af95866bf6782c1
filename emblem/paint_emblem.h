// SPDX-License-Identifier: MIT
#pragma once

#include <array>

#include "emblem/emblem_planes.h"
#include "emblem/pixel_surface.h"

namespace emblem {

// The level of column c (from 1) of a hex row.
[[nodiscard]] int Level(std::string_view hex_row, int column);

struct Planes {
    const Plane& plane1;
    const Plane& plane2;
    const Plane& plane3;
};

[[nodiscard]] Planes BuiltInPlanes();

// Paints the picture pixel by pixel: plane 1 sets blue, then planes 2 and 3 are read back and
// added into red or green by row parity. Pixels off the surface are skipped, and pixels beyond
// the picture keep what they held.
void PaintEmblem(PixelSurface& surface, const Planes& planes = BuiltInPlanes());

using Picture = std::array<Color, static_cast<std::size_t>(kPictureWidth) * kPictureHeight>;

// The colours PaintEmblem leaves on a 105 x 89 surface, row by row; computed once.
[[nodiscard]] const Picture& EmblemPicture();

// Leaves on the surface what PaintEmblem leaves, by copying EmblemPicture() row by row: the
// painting's result without redoing its work at every size change.
void ShowEmblem(PixelSurface& surface);

}  // namespace emblem
