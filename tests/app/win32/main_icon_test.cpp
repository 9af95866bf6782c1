// SPDX-License-Identifier: MIT
// The program's resources, read from the built program the way Windows reads them.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "app/main_icon_pixels.h"

namespace {

class ProgramResources : public testing::Test {
  protected:
    void SetUp() override {
        program_ = LoadLibraryExW(L"" VARNEK2009_EXE, nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(program_, nullptr) << "cannot open " << VARNEK2009_EXE;
    }
    void TearDown() override {
        if (program_) FreeLibrary(program_);
    }

    [[nodiscard]] std::string_view Resource(const wchar_t* name, const wchar_t* type) const {
        const HRSRC found = FindResourceW(program_, name, type);
        if (!found) return {};
        const HGLOBAL loaded = LoadResource(program_, found);
        return {static_cast<const char*>(LockResource(loaded)), SizeofResource(program_, found)};
    }

    HMODULE program_ = nullptr;
};

#pragma pack(push, 2)
struct IconGroupEntry {
    BYTE width;
    BYTE height;
    BYTE colors;
    BYTE reserved;
    WORD planes;
    WORD bits;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

TEST_F(ProgramResources, MainIconIsTheSixteenColourIconAndNothingElse) {
    const std::string_view group = Resource(L"MAINICON", MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    ASSERT_EQ(group.size(), 6 + sizeof(IconGroupEntry));
    EXPECT_EQ(reinterpret_cast<const WORD*>(group.data())[2], 1) << "one image";
    IconGroupEntry entry{};
    std::memcpy(&entry, group.data() + 6, sizeof entry);
    EXPECT_EQ(entry.width, 32);
    EXPECT_EQ(entry.height, 32);
    EXPECT_EQ(entry.colors, 16);
    EXPECT_EQ(entry.bits, 4);

    const auto icon = static_cast<HICON>(LoadImageW(program_, L"MAINICON", IMAGE_ICON, 32, 32, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    const HDC dc = CreateCompatibleDC(nullptr);
    const auto pixels = [&](HBITMAP bitmap) {
        BITMAPINFO format{};
        format.bmiHeader.biSize = sizeof format.bmiHeader;
        format.bmiHeader.biWidth = 32;
        format.bmiHeader.biHeight = -32;
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        format.bmiHeader.biCompression = BI_RGB;
        std::vector<std::uint32_t> read(32 * 32);
        EXPECT_EQ(GetDIBits(dc, bitmap, 0, 32, read.data(), &format, DIB_RGB_COLORS), 32);
        return read;
    };
    const std::vector<std::uint32_t> colour = pixels(info.hbmColor);
    const std::vector<std::uint32_t> mask = pixels(info.hbmMask);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const auto at = static_cast<std::size_t>(y * 32 + x);
            ASSERT_EQ(colour[at] & 0xFFFFFF,
                      app::kMainIconPalette[static_cast<std::size_t>(app::MainIconIndex(x, y))])
                << "pixel " << x << ", " << y;
            ASSERT_EQ(mask[at] & 0xFFFFFF, 0u) << "opaque at " << x << ", " << y;
        }
    }
    DeleteDC(dc);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
}

TEST_F(ProgramResources, ManifestAsksForVersion6ControlsSystemDpiAwarenessAndNoElevation) {
    const std::string_view manifest = Resource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_FALSE(manifest.empty());
    for (const std::string_view part :
         {std::string_view("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
          std::string_view(">true</dpiAware>"),
          std::string_view("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"),
          // Windows 7, 8, 8.1, and 10 and 11.
          std::string_view("<supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>"),
          std::string_view("<supportedOS Id=\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"/>"),
          std::string_view("<supportedOS Id=\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"/>"),
          std::string_view("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>")}) {
        EXPECT_NE(manifest.find(part), std::string_view::npos) << part;
    }
}

}  // namespace
