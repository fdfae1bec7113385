#!/usr/bin/env bash
# Installs the Debian packages Mosswick needs to build, test and run. Safe to run again.
set -euo pipefail

# Names every supported Debian release has, each once.
packages=(
  # building
  build-essential cmake ninja-build pkg-config clang clang-format
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-translations-l10n libgl-dev libmount-dev
  libfontconfig-dev  # the start reads the font configuration ahead
  libqt6svg6  # the program icon (SVG) where the icon theme has none
  # the tests; loop-mounted ext4 and btrfs images
  libgtest-dev libgmock-dev fonts-liberation locales e2fsprogs btrfs-progs
  # window tests on an X display of their own, with a window manager
  xvfb xauth openbox x11-utils xdotool
  # window tests through the accessibility bus and under Wayland
  python3-pyatspi at-spi2-core dbus weston qt6-wayland
  # the Debian package and scripts/package-check.sh
  librsvg2-bin file lintian appstream desktop-file-utils imagemagick
  # the engine built for Windows and its tests under Wine
  g++-mingw-w64-x86-64-posix googletest wine64 wine
  # bench/readahead-bench.sh: a disk with latency through FUSE, and a parallel finder to compare
  fuse3 libfuse3-dev fd-find
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

updated=false
install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "Installing: ${missing[*]}"
  if ! $updated; then
    "${sudo_cmd[@]}" apt-get update
    updated=true
  fi
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

install_missing "${packages[@]}"
# The sanitizer and fuzzer runtimes of the clang just installed: their package carries its
# major version (libclang-rt-14-dev on Debian 12).
install_missing "libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"

# The window tests draw dates and numbers under a German and an English locale.
for locale_name in de_DE en_US; do
  locale -a | grep -qix "$locale_name.utf8" ||
    "${sudo_cmd[@]}" localedef -i "$locale_name" -c -f UTF-8 "$locale_name.UTF-8"
done
