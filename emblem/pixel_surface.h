// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace emblem {

// Red in bits 0-7, green in 8-15, blue in 16-23, the top byte zero.
using Color = std::int32_t;

inline constexpr Color kWhite = 0x00FFFFFF;
inline constexpr Color kOutside = -1;

class PixelSurface {
  public:
    virtual ~PixelSurface() = default;
    // kOutside for a point off the surface.
    [[nodiscard]] virtual Color Read(int x, int y) const = 0;
    // A point off the surface is skipped.
    virtual void Write(int x, int y, Color color) = 0;
    [[nodiscard]] virtual int Width() const = 0;
    [[nodiscard]] virtual int Height() const = 0;
    // The same as writing `colors` one by one from (0, y) rightwards; a surface that can do it
    // in one go overrides it.
    virtual void WriteRow(int y, std::span<const Color> colors);
};

// A surface in memory, white when made, as the picture control's surface is when first used.
class BufferSurface final : public PixelSurface {
  public:
    BufferSurface(int width, int height);

    [[nodiscard]] Color Read(int x, int y) const override;
    void Write(int x, int y, Color color) override;

    [[nodiscard]] int Width() const override { return width_; }
    [[nodiscard]] int Height() const override { return height_; }

  private:
    [[nodiscard]] bool Contains(int x, int y) const;

    int width_;
    int height_;
    std::vector<Color> pixels_;
};

}  // namespace emblem
