#!/usr/bin/env bash
# Installs the Debian packages Mosswick needs. Safe to run again.
#   install-deps.sh            everything: the program, its tests and checks (scripts/test.sh)
#   install-deps.sh --program  only what the program needs to build and run (scripts/run.sh)
#   --list                     prints the packages (one a line) instead of installing them
set -euo pipefail

# Names every supported Debian release has, each once.
program_packages=(
  # building the program alone
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-translations-l10n libgl-dev libmount-dev
  libfontconfig-dev  # the start reads the font configuration ahead
  # running it
  libqt6svg6  # the program icon (SVG) where the icon theme has none
  libqt6sql6-sqlite  # the help's index and search
  fonts-liberation  # the list and the status line in Arial's metrics
)
test_packages=(
  # formatting, the sanitizer builds and the fuzzers
  clang clang-format
  # the tests; loop-mounted ext4 and btrfs images
  libgtest-dev libgmock-dev locales e2fsprogs btrfs-progs
  fuse3 libfuse3-dev  # listings that never end or fail half-way, from a FUSE file system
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

program_only=false
list_only=false
for argument in "$@"; do
  case "$argument" in
    --program) program_only=true ;;
    --list) list_only=true ;;
    *)
      echo "usage: $0 [--program] [--list]" >&2
      exit 2 ;;
  esac
done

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

if $program_only; then
  packages=("${program_packages[@]}")
else
  packages=("${program_packages[@]}" "${test_packages[@]}")
fi
if $list_only; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

install_missing "${packages[@]}"
$program_only && exit 0

# The sanitizer and fuzzer runtimes of the clang just installed: their package carries its
# major version (libclang-rt-14-dev on Debian 12).
install_missing "libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"

# The window tests draw dates and numbers under a German and an English locale.
for locale_name in de_DE en_US; do
  locale -a | grep -qix "$locale_name.utf8" ||
    "${sudo_cmd[@]}" localedef -i "$locale_name" -c -f UTF-8 "$locale_name.UTF-8"
done
