// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>

#include "app/stored_layout.h"

// The stored layout names the fonts of the system it was designed on; this picks their
// counterparts here: a sans-serif face with Cyrillic letters, sized in pixels.
[[nodiscard]] QFont MapFont(const app::FontSpec& stored);

// The height of one line of text in the font.
[[nodiscard]] int LineHeight(const app::FontSpec& stored);
