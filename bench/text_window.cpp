// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QLabel>
#include <QWidget>

// The bare window plus the least text a window can show: what the font system costs at start-up.
int main(int argc, char** argv) {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication application(argc, argv);
    QWidget window;
    window.resize(696, 480);
    QLabel label(QStringLiteral("1"), &window);
    window.show();
    return QApplication::exec();
}
