// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace app {

// The 32 x 32 icon as the classic 16-colour bitmap of an icon resource: its header, the palette,
// the 4-bit pixels bottom row first, and an all-opaque mask.
[[nodiscard]] std::string MainIconBitmap();

// An .ico file holding that bitmap alone, as the Windows resource MAINICON is built from.
[[nodiscard]] std::string MainIconFile();

}  // namespace app
