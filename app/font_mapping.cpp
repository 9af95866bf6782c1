#include "app/font_mapping.h"

#include <QFontMetrics>
#include <cstdlib>

QFont MapFont(const app::FontSpec& spec) {
    // Liberation Sans sets the title close to its designed width; wider faces overflow it.
    QFont font(spec.name == "MS Sans Serif"
                   ? QStringLiteral("Liberation Sans")
                   : QString::fromUtf8(spec.name.data(), static_cast<qsizetype>(spec.name.size())));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::abs(spec.height));
    return font;
}

int LineHeight(const app::FontSpec& spec) { return QFontMetrics(MapFont(spec)).height(); }
