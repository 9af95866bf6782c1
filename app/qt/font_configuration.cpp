// SPDX-License-Identifier: MIT
#include "app/qt/font_configuration.h"

#if __has_include(<fontconfig/fontconfig.h>)
#include <fontconfig/fontconfig.h>

// Qt finds the configuration loaded and uses it as it is.
FontConfigurationLoad::FontConfigurationLoad() : thread_([] { FcInit(); }) {}
#else
FontConfigurationLoad::FontConfigurationLoad() = default;
#endif

void FontConfigurationLoad::Wait() {
    if (thread_.joinable()) thread_.join();
}
