// SPDX-License-Identifier: MIT
#include "app/qt/desktop_display.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdio>
#include <filesystem>

DisplayChoice ChooseDisplay(std::string_view x_display, std::string_view wayland_display,
                            std::string_view qt_platform) {
    if (!qt_platform.empty()) return {};
    // Should the X server have gone, Wayland still takes the window.
    if (!x_display.empty()) return {wayland_display.empty() ? "xcb" : "xcb;wayland", {}};
    if (!wayland_display.empty()) return {"wayland", {}};
    return {{}, "no display to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is set"};
}

bool UseDesktopDisplay([[maybe_unused]] std::string_view program_path) {
#ifdef Q_OS_LINUX
    const auto variable = [](const char* name) { return qgetenv(name).toStdString(); };
    const DisplayChoice choice = ChooseDisplay(variable("DISPLAY"), variable("WAYLAND_DISPLAY"),
                                               variable("QT_QPA_PLATFORM"));
    if (!choice.error.empty()) {
        const std::string program = std::filesystem::path(program_path).filename().string();
        std::fprintf(stderr, "%s: %s\n", program.c_str(), choice.error.c_str());
        return false;
    }
    if (!choice.platform.empty()) qputenv("QT_QPA_PLATFORM", QByteArray(choice.platform.c_str()));
#endif
    return true;
}
