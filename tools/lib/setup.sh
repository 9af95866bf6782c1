# SPDX-License-Identifier: MIT
# Shared by tools/run and tools/test: installs what is missing, then configures and builds.
# Sourced, not run.

# locales: the build compiles the Cyrillic locale some tests run in from its sources.
readonly BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev libxcb1-dev libfontconfig-dev fonts-liberation2 fontconfig
  locales)
# What the packages are made and checked with.
readonly PACKAGING_PACKAGES=(dpkg-dev file desktop-file-utils appstream lintian man-db groff-base)
# The Windows installer is made with NSIS and tried under Wine.
readonly WINDOWS_PACKAGING_PACKAGES=(nsis wine wine64)
# What the tests use; among it Windows' own fonts for the Windows program under Wine (Wine's
# set, fonts-wine); the Unicode data the title rule's lower-case table is checked against; and
# the fonts the edit box falls back to for emoji, Chinese and Thai, so that such texts are drawn
# with glyphs in the comparisons with Qt's line edit.
readonly TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev libxcb-damage0-dev "${PACKAGING_PACKAGES[@]}"
  xvfb openbox xdotool xclip xauth imagemagick x11-utils x11-xserver-utils clang libclang-rt-14-dev
  dbus at-spi2-core libatspi2.0-dev pkgconf weston xwayland qt6-wayland fonts-wine python3
  unicode-data fonts-noto-color-emoji fonts-wqy-microhei fonts-tlwg-loma-ttf)
# The Windows program: cross-built with mingw-w64, GoogleTest built from its sources for it, and
# Wine to run both.
readonly WINDOWS_PACKAGES=(g++-mingw-w64-x86-64 googletest wine wine64)
readonly HEADLESS_PACKAGES=(xvfb openbox xdotool imagemagick x11-utils x11-xserver-utils)
# The page: built with emscripten (its tests under Node, with GoogleTest from its sources) and
# tried in headless Chromium through chromedriver, from Debian's Python with Selenium and Pillow.
readonly WEB_PACKAGES=(cmake ninja-build emscripten nodejs googletest fonts-liberation2)
readonly WEB_TEST_PACKAGES=(chromium chromium-driver python3-selenium python3-pil)

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs, through apt, those of the named packages that are not installed yet.
install_missing() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

# The presets need CMake 3.25 or later; an older one would only say that it cannot read them.
require_cmake() {
  local version
  version=$(cmake --version | sed -n '1s/^cmake version \([0-9.]*\).*/\1/p')
  if [ "$(printf '%s\n' 3.25 "$version" | sort -V | head -n 1)" != 3.25 ]; then
    echo "CMake ${version:-of unknown version} is too old: the presets need CMake 3.25 or later." >&2
    echo "Debian 12 and Ubuntu 24.04 have it; Ubuntu 22.04 has 3.22." >&2
    exit 1
  fi
}

# Configures and builds one CMake preset.
build_preset() {
  require_cmake
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1"
}
