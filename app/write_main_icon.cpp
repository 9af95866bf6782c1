// SPDX-License-Identifier: MIT
// Writes the .ico that the Windows resource MAINICON is built from, after a change of the icon's
// pixels:  write_main_icon app/win32/main_icon.ico
#include <cstdio>
#include <fstream>

#include "app/main_icon_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_main_icon FILE.ico\n");
        return 2;
    }
    const std::string icon = app::MainIconFile();
    std::ofstream file(argv[1], std::ios::binary);
    file.write(icon.data(), static_cast<std::streamsize>(icon.size()));
    if (!file) {
        std::fprintf(stderr, "write_main_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
