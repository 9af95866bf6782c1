// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QImage>

// The program's icon: 32 x 32 pixels in the 16 colours of the classic palette.
[[nodiscard]] QImage MainIconImage();
[[nodiscard]] QIcon MainIcon();
