// SPDX-License-Identifier: MIT
#include "app/main_icon_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/main_icon_pixels.h"

namespace app {
namespace {

// The Windows resource is built from a committed .ico; it must be what the pixels give.
TEST(MainIconFileTest, CommittedIconIsTheOneThePixelsGive) {
    std::ifstream file(MAIN_ICON_ICO, std::ios::binary);
    ASSERT_TRUE(file) << "cannot read " << MAIN_ICON_ICO;
    const std::string committed{std::istreambuf_iterator<char>(file), {}};
    EXPECT_TRUE(committed == MainIconFile())
        << MAIN_ICON_ICO << " differs from the icon's pixels; rewrite it with\n"
        << "  cmake --build --preset default --target write_main_icon &&\n"
        << "  build/default/app/write_main_icon app/win32/main_icon.ico";
}

// Each 4-bit index sits where an icon reader looks for it: bottom row first, left pixel in the
// high half of its byte, after a 40-byte header and 16 palette entries of blue, green, red, 0.
TEST(MainIconFileTest, BitmapHoldsThePaletteAndEveryPixel) {
    const std::string bitmap = MainIconBitmap();
    constexpr std::size_t kPixels = 40 + 16 * 4;
    ASSERT_EQ(bitmap.size(), kPixels + 32 * 16 + 32 * 4);
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bitmap[at]); };
    EXPECT_EQ(byte(8), 64) << "colour bitmap and mask stacked";
    EXPECT_EQ(byte(14), 4) << "bits a pixel";
    for (std::size_t i = 0; i < 16; ++i) {
        const std::uint32_t rgb = kMainIconPalette[i];
        EXPECT_EQ(byte(40 + 4 * i), rgb & 0xFF) << i;
        EXPECT_EQ(byte(40 + 4 * i + 1), rgb >> 8 & 0xFF) << i;
        EXPECT_EQ(byte(40 + 4 * i + 2), rgb >> 16) << i;
    }
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const auto at = kPixels + static_cast<std::size_t>((31 - y) * 16 + x / 2);
            const int index = x % 2 == 0 ? byte(at) >> 4 : byte(at) & 0xF;
            ASSERT_EQ(index, MainIconIndex(x, y)) << x << ", " << y;
        }
    }
    for (std::size_t at = kPixels + 32 * 16; at < bitmap.size(); ++at) {
        ASSERT_EQ(byte(at), 0) << "the mask is opaque";
    }
}

}  // namespace
}  // namespace app
