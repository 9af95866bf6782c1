// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtEndian>
#include <map>
#include <string>

#include "app/qt/main_icon.h"

namespace {

const QString kIconDir = QStringLiteral(ICON_DIR);

std::string Hex(QRgb colour) { return QString::number(colour, 16).toStdString(); }

// Tells the first differing pixel, so a failure shows where the drawing went wrong.
testing::AssertionResult IsIconAt(const QImage& image, int size) {
    if (image.isNull()) return testing::AssertionFailure() << "no image";
    if (image.width() != size || image.height() != size) {
        return testing::AssertionFailure() << image.width() << " x " << image.height();
    }
    const QImage icon = MainIconImage();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb expected = icon.pixel(x * 32 / size, y * 32 / size);
            if (image.pixel(x, y) != expected) {
                return testing::AssertionFailure()
                       << "pixel " << x << ", " << y << " is #" << Hex(image.pixel(x, y))
                       << " instead of #" << Hex(expected);
            }
        }
    }
    return testing::AssertionSuccess();
}

QByteArray Contents(const QString& name) {
    QFile file(kIconDir + '/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(Icons, ThemeIconOfThirtyTwoIsTheProgramsOwnSixteenColourIcon) {
    const QImage image(kIconDir + QStringLiteral("/icon-32.png"));
    EXPECT_TRUE(IsIconAt(image, 32));
    EXPECT_LE(image.colorCount(), 16);
    EXPECT_GT(image.colorCount(), 0) << "not a palette image";
}

TEST(Icons, LargerThemeIconsRepeatEachPixel) {
    for (const int size : {64, 128, 256, 512}) {
        EXPECT_TRUE(IsIconAt(QImage(kIconDir + QStringLiteral("/icon-%1.png").arg(size)), size))
            << size;
    }
}

TEST(Icons, WindowsIconHoldsTheSixteenColourIconAndLargerSizes) {
    QImageReader reader(kIconDir + QStringLiteral("/varnek2009.ico"), "ico");
    ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
    std::map<int, QImage> by_size;
    for (int i = 0; i < reader.imageCount(); ++i) {
        ASSERT_TRUE(reader.jumpToImage(i));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << "entry " << i << ": " << reader.errorString().toStdString();
        by_size[image.width()] = image;
    }
    ASSERT_EQ(by_size.size(), 4u);
    for (const auto& [size, image] : by_size) EXPECT_TRUE(IsIconAt(image, size)) << size;
    EXPECT_TRUE(by_size.contains(32));
    EXPECT_TRUE(by_size.contains(256));

    // The 32 x 32 entry is the classic 4-bit bitmap, not a PNG.
    const QByteArray ico = Contents(QStringLiteral("varnek2009.ico"));
    ASSERT_GE(ico.size(), 22);
    EXPECT_EQ(ico[6], 32);
    EXPECT_EQ(ico[8], 16);
    EXPECT_EQ(qFromLittleEndian<quint16>(ico.constData() + 12), 4);
}

TEST(Icons, MacIconHoldsOnePngForEachSize) {
    const QByteArray icns = Contents(QStringLiteral("varnek2009.icns"));
    ASSERT_GE(icns.size(), 8);
    ASSERT_EQ(icns.left(4), "icns");
    ASSERT_EQ(qFromBigEndian<quint32>(icns.constData() + 4), static_cast<quint32>(icns.size()));
    const std::map<std::string, int> kSizes = {
        {"icp5", 32}, {"icp6", 64}, {"ic07", 128}, {"ic08", 256}, {"ic09", 512}};
    std::map<std::string, int> found;
    for (qsizetype at = 8; at < icns.size();) {
        ASSERT_LE(at + 8, icns.size());
        const std::string type = icns.mid(at, 4).toStdString();
        const auto length =
            static_cast<qsizetype>(qFromBigEndian<quint32>(icns.constData() + at + 4));
        ASSERT_GE(length, 8);
        ASSERT_LE(at + length, icns.size());
        const QByteArray payload = icns.mid(at + 8, length - 8);
        ASSERT_TRUE(payload.startsWith("\x89PNG")) << type;
        ASSERT_TRUE(kSizes.contains(type)) << "unexpected element " << type;
        EXPECT_TRUE(IsIconAt(QImage::fromData(payload, "png"), kSizes.at(type))) << type;
        ++found[type];
        at += length;
    }
    EXPECT_EQ(found.size(), kSizes.size());
}

}  // namespace
