// SPDX-License-Identifier: MIT
#include "app/qt/main_icon.h"

#include "app/main_icon_pixels.h"

QImage MainIconImage() {
    QImage image(app::kMainIconSize, app::kMainIconSize, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (const std::uint32_t rgb : app::kMainIconPalette) colours.push_back(0xFF000000u | rgb);
    image.setColorTable(colours);
    for (int y = 0; y < app::kMainIconSize; ++y) {
        for (int x = 0; x < app::kMainIconSize; ++x) {
            image.setPixel(x, y, static_cast<uint>(app::MainIconIndex(x, y)));
        }
    }
    return image;
}

QIcon MainIcon() { return QIcon(QPixmap::fromImage(MainIconImage())); }
