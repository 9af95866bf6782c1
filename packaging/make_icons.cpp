// SPDX-License-Identifier: MIT
// Writes the program's icon in the forms the desktops want, all drawn from the one 32 x 32 image:
// PNG files for the icon theme, an .ico for Windows and an .icns for the macOS bundle.
// Larger sizes repeat each pixel, so the classic pixel look survives.

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "app/main_icon_file.h"
#include "app/qt/main_icon.h"

namespace {

QImage Scaled(const QImage& icon, int size) {
    QImage image(size, size, QImage::Format_Indexed8);
    image.setColorTable(icon.colorTable());
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            image.setPixel(x, y,
                           icon.pixelIndex(x * icon.width() / size, y * icon.height() / size));
        }
    }
    return image;
}

QByteArray Png(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return data;
}

template <typename T>
void Append(QByteArray& data, T value) {
    const T little = qToLittleEndian(value);
    data.append(reinterpret_cast<const char*>(&little), sizeof little);
}

template <typename T>
void AppendBigEndian(QByteArray& data, T value) {
    const T big = qToBigEndian(value);
    data.append(reinterpret_cast<const char*>(&big), sizeof big);
}

// 32 x 32 as the 16-colour bitmap; larger sizes as true-colour PNG, which Windows reads for those.
QByteArray Ico(const QImage& icon, std::initializer_list<int> larger_sizes) {
    QList<std::pair<int, QByteArray>> entries{
        {icon.width(), QByteArray::fromStdString(app::MainIconBitmap())}};
    for (const int size : larger_sizes) {
        entries.append({size, Png(Scaled(icon, size).convertToFormat(QImage::Format_ARGB32))});
    }
    QByteArray data;
    Append<quint16>(data, 0);
    Append<quint16>(data, 1);
    Append<quint16>(data, static_cast<quint16>(entries.size()));
    auto offset = static_cast<quint32>(6 + 16 * entries.size());
    for (const auto& [size, image] : entries) {
        const bool bitmap = size == icon.width();
        data.append(static_cast<char>(size >= 256 ? 0 : size));  // 0 stands for 256
        data.append(static_cast<char>(size >= 256 ? 0 : size));
        data.append(static_cast<char>(bitmap ? 16 : 0));
        data.append('\0');
        Append<quint16>(data, 1);
        Append<quint16>(data, bitmap ? 4 : 32);
        Append<quint32>(data, static_cast<quint32>(image.size()));
        Append<quint32>(data, offset);
        offset += static_cast<quint32>(image.size());
    }
    for (const auto& entry : entries) data.append(entry.second);
    return data;
}

QByteArray Icns(const QImage& icon) {
    // The element types that hold PNG data of one size each.
    constexpr std::pair<const char*, int> kTypes[] = {
        {"icp5", 32}, {"icp6", 64}, {"ic07", 128}, {"ic08", 256}, {"ic09", 512}};
    QByteArray elements;
    for (const auto& [type, size] : kTypes) {
        const QByteArray png = Png(Scaled(icon, size).convertToFormat(QImage::Format_ARGB32));
        elements.append(type, 4);
        AppendBigEndian<quint32>(elements, static_cast<quint32>(8 + png.size()));
        elements.append(png);
    }
    QByteArray data("icns");
    AppendBigEndian<quint32>(data, static_cast<quint32>(8 + elements.size()));
    return data + elements;
}

bool Write(const QString& path, const QByteArray& data) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size()) return true;
    std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons OUTPUT_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QImage icon = MainIconImage();
    bool written = true;
    for (const int size : {32, 64, 128, 256, 512}) {
        written &= Write(QStringLiteral("%1/icon-%2.png").arg(folder).arg(size),
                         Png(size == icon.width() ? icon : Scaled(icon, size)));
    }
    written &= Write(folder + QStringLiteral("/varnek2009.ico"), Ico(icon, {64, 128, 256}));
    written &= Write(folder + QStringLiteral("/varnek2009.icns"), Icns(icon));
    return written ? 0 : 1;
}
