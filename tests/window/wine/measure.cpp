// SPDX-License-Identifier: MIT
// Run under Wine in a prefix of a given density, prints what the window suite holds the Windows
// program to there, as the system measures it: the pixels per inch, the frame Win32 puts around
// a window's client area, and the extent of each text the layout draws in the font it draws it
// in. The suite measures the same for the Linux program with Qt's fonts in its own process.
//
//   pixels_per_inch 120
//   frame LEFT TOP RIGHT BOTTOM
//   extent FONT_HEIGHT TEXT_IN_HEX WIDTH HEIGHT
#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "app/layout_scaling.h"
#include "app/stored_layout.h"
#include "tests/support/text_extent.h"

namespace {

void PrintExtent(const app::FontSpec& font, std::string_view text) {
    std::string hex;
    for (const unsigned char c : text) {
        constexpr char kDigits[] = "0123456789abcdef";
        hex += kDigits[c >> 4];
        hex += kDigits[c & 0xF];
    }
    const SIZE size = TextExtent(font, text);
    std::printf("extent %d %s %ld %ld\n", font.height, hex.c_str(), size.cx, size.cy);
}

}  // namespace

int main() {
    const HDC screen = GetDC(nullptr);
    const int pixels_per_inch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    std::printf("pixels_per_inch %d\n", pixels_per_inch);

    RECT frame{};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    std::printf("frame %ld %ld %ld %ld\n", -frame.left, -frame.top, frame.right, frame.bottom);

    const app::Layout& stored = app::kStoredLayout;
    const app::FontSpec window_font{stored.form.font.name,
                                    app::ScaledFontHeight(stored, pixels_per_inch)};
    PrintExtent(window_font, "0");
    const app::Layout scaled =
        app::ScaleLayout(stored, pixels_per_inch, TextExtent(window_font, "0").cy);
    for (const app::ControlRecord& control : scaled.controls) {
        if (control.control_class != app::ControlClass::kLabel) continue;
        PrintExtent(control.font.value_or(window_font), control.text);
    }
    return 0;
}
