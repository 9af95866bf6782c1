// SPDX-License-Identifier: MIT
#include "emblem/paint_emblem.h"

#include <algorithm>
#include <span>

#include "triangle/integer_conversion.h"

namespace emblem {

int Level(std::string_view hex_row, int column) {
    const auto at = static_cast<std::size_t>(2 * (column - 1));
    const char text[] = {'$', hex_row[at], hex_row[at + 1]};
    return triangle::TextToInt(std::string_view(text, sizeof text));
}

namespace {

enum class Channel { kRed, kGreen };

Color Shifted(int level, Channel channel) { return channel == Channel::kRed ? level : level * 256; }

// Adds one plane into row r (from 1) of the surface.
void AddRow(PixelSurface& surface, const Plane& plane, int r, Channel odd_row, Channel even_row) {
    const Channel channel = r % 2 == 1 ? odd_row : even_row;
    const std::string_view row = plane[static_cast<std::size_t>(r - 1)];
    for (int c = 1; c <= kPictureWidth; ++c) {
        const Color pixel = surface.Read(c - 1, r - 1);
        surface.Write(c - 1, r - 1, pixel + Shifted(Level(row, c), channel));
    }
}

// Rows go in pairs from the outside in (r with 90 - r): odd pairs, the middle row, even pairs.
void AddPlane(PixelSurface& surface, const Plane& plane, Channel odd_row, Channel even_row) {
    constexpr int kMiddle = (kPictureHeight + 1) / 2;
    for (int first : {1, 2}) {
        for (int r = first; r < kMiddle; r += 2) {
            AddRow(surface, plane, r, odd_row, even_row);
            AddRow(surface, plane, kPictureHeight + 1 - r, odd_row, even_row);
        }
        if (first == 1) AddRow(surface, plane, kMiddle, odd_row, even_row);
    }
}

}  // namespace

Planes BuiltInPlanes() { return {kPlane1, kPlane2, kPlane3}; }

void PaintEmblem(PixelSurface& surface, const Planes& planes) {
    for (int r = 1; r <= kPictureHeight; ++r) {
        const std::string_view row = planes.plane1[static_cast<std::size_t>(r - 1)];
        for (int c = 1; c <= kPictureWidth; ++c) surface.Write(c - 1, r - 1, Level(row, c) << 16);
    }
    AddPlane(surface, planes.plane2, Channel::kRed, Channel::kGreen);
    AddPlane(surface, planes.plane3, Channel::kGreen, Channel::kRed);
}

const Picture& EmblemPicture() {
    static const Picture picture = [] {
        BufferSurface surface(kPictureWidth, kPictureHeight);
        PaintEmblem(surface);
        Picture colors{};
        for (int y = 0; y < kPictureHeight; ++y) {
            for (int x = 0; x < kPictureWidth; ++x) {
                colors[static_cast<std::size_t>(y * kPictureWidth + x)] = surface.Read(x, y);
            }
        }
        return colors;
    }();
    return picture;
}

void ShowEmblem(PixelSurface& surface) {
    const Picture& picture = EmblemPicture();
    const auto width = static_cast<std::size_t>(std::clamp(surface.Width(), 0, kPictureWidth));
    const int height = std::min(surface.Height(), kPictureHeight);
    for (int y = 0; y < height; ++y) {
        const auto row = std::span(picture).subspan(static_cast<std::size_t>(y * kPictureWidth));
        surface.WriteRow(y, row.first(width));
    }
}

}  // namespace emblem
