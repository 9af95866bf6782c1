// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    // Device pixels, as the program shows its window, so both are the same size on the screen.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication application(argc, argv);
    QWidget window;
    window.resize(696, 480);
    window.show();
    return QApplication::exec();
}
