// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <csignal>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // A helper that ends early must not take the test down with it.
    std::signal(SIGPIPE, SIG_IGN);
    // Fonts are measured here as the program measures them; this process needs no display.
    char platform[] = "-platform";
    char offscreen[] = "offscreen";
    char* qt_argv[] = {argv[0], platform, offscreen, nullptr};
    int qt_argc = 3;
    const QGuiApplication fonts(qt_argc, qt_argv);
    return RUN_ALL_TESTS();
}
