// SPDX-License-Identifier: MIT
#include "app/main_icon_file.h"

#include <cstdint>

#include "app/main_icon_pixels.h"

namespace app {
namespace {

template <typename T>
void Append(std::string& data, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        data += static_cast<char>(static_cast<std::uint64_t>(value) >> (8 * i) & 0xFF);
    }
}

}  // namespace

std::string MainIconBitmap() {
    constexpr int kSize = kMainIconSize;
    constexpr int kMaskRow = (kSize + 31) / 32 * 4;
    std::string data;
    Append<std::uint32_t>(data, 40);
    Append<std::int32_t>(data, kSize);
    Append<std::int32_t>(data, 2 * kSize);  // colour bitmap and mask, stacked
    Append<std::uint16_t>(data, 1);
    Append<std::uint16_t>(data, 4);
    Append<std::uint32_t>(data, 0);
    Append<std::uint32_t>(data, (kSize / 2 + kMaskRow) * kSize);
    Append<std::int32_t>(data, 0);
    Append<std::int32_t>(data, 0);
    Append<std::uint32_t>(data, 16);
    Append<std::uint32_t>(data, 0);
    for (const std::uint32_t rgb : kMainIconPalette) {
        data += static_cast<char>(rgb & 0xFF);
        data += static_cast<char>(rgb >> 8 & 0xFF);
        data += static_cast<char>(rgb >> 16 & 0xFF);
        data += '\0';
    }
    for (int y = kSize - 1; y >= 0; --y) {
        for (int x = 0; x < kSize; x += 2) {
            data += static_cast<char>(MainIconIndex(x, y) << 4 | MainIconIndex(x + 1, y));
        }
    }
    data.append(static_cast<std::size_t>(kMaskRow * kSize), '\0');
    return data;
}

std::string MainIconFile() {
    const std::string bitmap = MainIconBitmap();
    std::string data;
    Append<std::uint16_t>(data, 0);
    Append<std::uint16_t>(data, 1);  // an icon
    Append<std::uint16_t>(data, 1);  // one image
    data += static_cast<char>(kMainIconSize);
    data += static_cast<char>(kMainIconSize);
    data += static_cast<char>(16);  // colours
    data += '\0';
    Append<std::uint16_t>(data, 1);  // planes
    Append<std::uint16_t>(data, 4);  // bits a pixel
    Append<std::uint32_t>(data, static_cast<std::uint32_t>(bitmap.size()));
    Append<std::uint32_t>(data, 6 + 16);
    return data + bitmap;
}

}  // namespace app
