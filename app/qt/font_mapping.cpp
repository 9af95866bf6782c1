// SPDX-License-Identifier: MIT
#include "app/qt/font_mapping.h"

#include <QFontMetrics>
#include <cstdlib>

#include "app/qt/qt_text.h"

QFont MapFont(const app::FontSpec& stored) {
    // Liberation Sans sets the title close to its designed width; wider faces overflow it.
    QFont font(stored.name == "MS Sans Serif" ? QStringLiteral("Liberation Sans")
                                              : ToQString(stored.name));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::abs(stored.height));
    return font;
}

int LineHeight(const app::FontSpec& stored) { return QFontMetrics(MapFont(stored)).height(); }
