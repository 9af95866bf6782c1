// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

// The peer for start-up: a window of the program's size showing one line of text in the
// program's window font, as the start-up benchmark's X server at 120 dpi gives it (13 pixels).
int main(int argc, char** argv) {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication application(argc, argv);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);
    QWidget window;
    window.setFont(font);
    window.resize(696, 480);
    QLabel label(QStringLiteral("Треугольник Паскаля"), &window);
    label.move(16, 16);
    window.show();
    return QApplication::exec();
}
