// SPDX-License-Identifier: MIT
#pragma once

#include "app/stored_layout.h"

namespace app {

// a * b / c without overflow, rounded to the nearest integer, halves away from zero.
[[nodiscard]] int MulDiv(int a, int b, int c);

// The window's font height on a screen of `pixels_per_inch`.
[[nodiscard]] int ScaledFontHeight(const Layout& layout, int pixels_per_inch);

// Fits a layout designed for one screen to another. `line_height` is the measured line height
// of the window's font at ScaledFontHeight(); it is not consulted when nothing is scaled. The
// window's own position and size stay as stored.
[[nodiscard]] Layout ScaleLayout(const Layout& layout, int pixels_per_inch, int line_height);

}  // namespace app
