// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "emblem/emblem_planes.h"
#include "emblem/paint_emblem.h"
#include "emblem/pixel_surface.h"

namespace emblem {
namespace {

constexpr int kW = kPictureWidth;
constexpr int kH = kPictureHeight;

int Red(Color c) { return c & 0xFF; }
int Green(Color c) { return (c >> 8) & 0xFF; }
int Blue(Color c) { return (c >> 16) & 0xFF; }

TEST(EmblemPlanesTest, EachPlaneIsEightyNineRowsOfUpperCaseHexPairs) {
    for (const Plane* plane : {&kPlane1, &kPlane2, &kPlane3}) {
        ASSERT_EQ(plane->size(), 89u);
        for (const std::string_view row : *plane) {
            ASSERT_EQ(row.size(), 210u);
            EXPECT_TRUE(std::all_of(row.begin(), row.end(), [](char c) {
                return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
            })) << row;
        }
    }
}

TEST(EmblemPlanesTest, PictureIsNoPlainFill) {
    const Picture& picture = EmblemPicture();
    const auto distinct = std::count_if(picture.begin(), picture.end(),
                                        [&](Color c) { return c != picture.front(); });
    EXPECT_GT(distinct, kW * kH / 4);
}

TEST(LevelTest, ReadsTwoHexDigitsHighFirst) {
    const std::string row = "00FF0aA5" + std::string(202, '0');
    EXPECT_EQ(Level(row, 1), 0);
    EXPECT_EQ(Level(row, 2), 255);
    EXPECT_EQ(Level(row, 3), 10);
    EXPECT_EQ(Level(row, 4), 0xA5);
}

// Checks one pixel against the levels of its row and column in the three planes.
void ExpectRouted(const BufferSurface& surface, int x, int y, const Planes& planes) {
    const auto level = [&](const Plane& plane) {
        return Level(plane[static_cast<std::size_t>(y)], x + 1);
    };
    const bool odd_row = (y + 1) % 2 == 1;
    const Color pixel = surface.Read(x, y);
    EXPECT_EQ(Blue(pixel), level(planes.plane1)) << x << "," << y;
    EXPECT_EQ(Red(pixel), level(odd_row ? planes.plane2 : planes.plane3)) << x << "," << y;
    EXPECT_EQ(Green(pixel), level(odd_row ? planes.plane3 : planes.plane2)) << x << "," << y;
    EXPECT_EQ(pixel >> 24, 0) << x << "," << y;
}

TEST(PaintEmblemTest, RoutesPlanesByRowParity) {
    BufferSurface surface(kW, kH);
    PaintEmblem(surface);
    const Planes planes = BuiltInPlanes();
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) ExpectRouted(surface, x, y, planes);
    }
}

// Planes made of one repeated pair each, where every channel shows its own value.
struct UniformPlanes {
    explicit UniformPlanes(const std::array<const char*, 3>& pairs) {
        for (std::size_t p = 0; p < 3; ++p) {
            std::string row;
            for (int c = 0; c < kW; ++c) row += pairs[p];
            text[p].fill(row);
            for (std::size_t r = 0; r < view[p].size(); ++r) view[p][r] = text[p][r];
        }
    }
    [[nodiscard]] Planes planes() const { return {view[0], view[1], view[2]}; }

    std::array<std::array<std::string, kH>, 3> text;
    std::array<Plane, 3> view{};
};

TEST(PaintEmblemTest, FullLevelsMakeWhiteWithoutCarrying) {
    const UniformPlanes ff({"FF", "FF", "FF"});
    BufferSurface surface(kW, kH);
    surface.Write(3, 3, 0x123456);  // whatever the pixel held is replaced
    PaintEmblem(surface, ff.planes());
    for (const auto& [x, y] : std::array<std::pair<int, int>, 3>{{{0, 0}, {3, 3}, {104, 88}}}) {
        EXPECT_EQ(surface.Read(x, y), kWhite);
    }
}

TEST(PaintEmblemTest, OddAndEvenRowsSwapRedAndGreen) {
    const UniformPlanes levels({"10", "20", "30"});
    BufferSurface surface(kW, kH);
    PaintEmblem(surface, levels.planes());
    EXPECT_EQ(surface.Read(5, 0), 0x103020);   // row 1: red 20, green 30
    EXPECT_EQ(surface.Read(5, 1), 0x102030);   // row 2: red 30, green 20
    EXPECT_EQ(surface.Read(5, 44), 0x103020);  // row 45 is odd
    EXPECT_EQ(surface.Read(5, 88), 0x103020);
}

TEST(PaintEmblemTest, PaintingAgainChangesNothing) {
    BufferSurface once(kW, kH);
    PaintEmblem(once);
    BufferSurface twice(kW, kH);
    PaintEmblem(twice);
    PaintEmblem(twice);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) ASSERT_EQ(once.Read(x, y), twice.Read(x, y)) << x << "," << y;
    }
}

TEST(PaintEmblemTest, LargerSurfaceStaysWhiteOutsideAndSmallerShowsTheTopLeft) {
    const Picture& picture = EmblemPicture();
    for (const auto& [w, h] :
         std::array<std::pair<int, int>, 3>{{{131, 111}, {50, 40}, {105, 30}}}) {
        BufferSurface surface(w, h);
        PaintEmblem(surface);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Color expected =
                    x < kW && y < kH ? picture[static_cast<std::size_t>(y * kW + x)] : kWhite;
                ASSERT_EQ(surface.Read(x, y), expected) << w << "x" << h << " at " << x << "," << y;
            }
        }
    }
}

// The copy shown at each size change must leave what the painting leaves, on any surface size.
TEST(ShowEmblemTest, LeavesWhatPaintingLeaves) {
    for (const auto& [w, h] :
         std::array<std::pair<int, int>, 4>{{{105, 89}, {131, 111}, {50, 40}, {0, 0}}}) {
        BufferSurface painted(w, h);
        PaintEmblem(painted);
        BufferSurface shown(w, h);
        ShowEmblem(shown);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                ASSERT_EQ(shown.Read(x, y), painted.Read(x, y))
                    << w << "x" << h << " at " << x << "," << y;
            }
        }
    }
}

TEST(BufferSurfaceTest, PointsOutsideAreSkipped) {
    BufferSurface surface(4, 3);
    surface.Write(4, 0, 0);
    surface.Write(-1, 2, 0);
    surface.Write(0, 3, 0);
    EXPECT_EQ(surface.Read(4, 0), kOutside);
    EXPECT_EQ(surface.Read(0, -1), kOutside);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(surface.Read(x, y), kWhite);
    }
}

}  // namespace
}  // namespace emblem
