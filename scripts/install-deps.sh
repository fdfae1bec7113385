#!/usr/bin/env bash
# Installs the Debian packages Mosswick needs to build, test and run. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-translations-l10n libgl-dev
  libqt6svg6  # the program icon (SVG) where the icon theme has none
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth clang-format fonts-liberation
  e2fsprogs btrfs-progs clang libclang-rt-14-dev
  locales
  openbox x11-utils xdotool
  # the Debian package and scripts/package-check.sh
  librsvg2-bin file lintian appstream desktop-file-utils openbox xdotool imagemagick
  # the engine built for Windows and its tests under Wine
  g++-mingw-w64-x86-64-posix googletest wine64 wine
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The window tests draw dates and numbers under a German and an English locale.
for locale_name in de_DE en_US; do
  locale -a | grep -qix "$locale_name.utf8" ||
    "${sudo_cmd[@]}" localedef -i "$locale_name" -c -f UTF-8 "$locale_name.UTF-8"
done
