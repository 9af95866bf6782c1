// SPDX-License-Identifier: MIT
#pragma once

#include <QRgb>
#include <QString>
#include <string_view>

#include "emblem/pixel_surface.h"

// Conversions between the core's plain types and Qt's.

[[nodiscard]] inline QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

[[nodiscard]] inline QRgb ToQRgb(emblem::Color color) {
    return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

[[nodiscard]] inline emblem::Color FromQRgb(QRgb rgb) {
    return qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16);
}
