// SPDX-License-Identifier: MIT
#include "emblem/pixel_surface.h"

#include <algorithm>

namespace emblem {

void PixelSurface::WriteRow(int y, std::span<const Color> colors) {
    for (std::size_t x = 0; x < colors.size(); ++x) Write(static_cast<int>(x), y, colors[x]);
}

BufferSurface::BufferSurface(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kWhite) {}

bool BufferSurface::Contains(int x, int y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_;
}

Color BufferSurface::Read(int x, int y) const {
    if (!Contains(x, y)) return kOutside;
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
}

void BufferSurface::Write(int x, int y, Color color) {
    if (!Contains(x, y)) return;
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
            static_cast<std::size_t>(x)] = color;
}

}  // namespace emblem
