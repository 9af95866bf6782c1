// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>
#include <QSize>
#include <ostream>

// Geometry in failure messages as people write it.
inline void PrintTo(const QRect& rect, std::ostream* out) {
    *out << "(" << rect.x() << ", " << rect.y() << ") " << rect.width() << "x" << rect.height();
}
inline void PrintTo(const QSize& size, std::ostream* out) {
    *out << size.width() << "x" << size.height();
}
