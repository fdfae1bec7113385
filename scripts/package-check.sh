#!/usr/bin/env bash
# Builds the Debian package from the release build, checks it with desktop-file-validate,
# appstreamcli and lintian, and starts the program from the unpacked package under Xvfb once:
# its window shows, F1 opens its help from the package, Alt+F4 ends it cleanly.
# MOSSWICK_SHOTS=<dir> keeps screenshots of the main window, the help and the about box.
set -euo pipefail
self=$(realpath "$0")
cd "$(dirname "$self")/.."

fail() {
  echo "package-check: $*" >&2
  exit 1
}

# The unpacked program on the X display that xvfb-run gives it.
run_unpacked() {
  shot() { if [ -n "$SHOTS" ]; then mkdir -p "$SHOTS"; import -window root "$SHOTS/$1.png"; fi; }
  openbox >/dev/null 2>&1 &
  wm=$!
  scripts/wait-for-window-manager.sh
  "$PROGRAM" >"$HOME/mosswick.log" 2>&1 &
  program=$!
  trap "kill $program $wm 2>/dev/null || true" EXIT

  main=$(timeout 20 xdotool search --sync --onlyvisible --name "^Mosswick 1\.2$" | head -n1) \
    || fail "the main window did not show"
  echo "main window: $(xdotool getwindowname "$main") (${PROGRAM})"
  shot main

  xdotool windowactivate --sync "$main" key F1
  help=$(timeout 20 xdotool search --sync --onlyvisible --name "^Hilfethemen: Mosswick 1\.2$" |
    head -n1) || fail "F1 opened no help window"
  # Opened: the start page shows its headings in the help style sheet's colour, which only a
  # page read from the help file has (a "not found" notice has none).
  for _ in $(seq 50); do
    heading=$(import -window "$help" png:- | convert png:- -fill black +opaque "#4B1670" \
      -fill white -opaque "#4B1670" -format "%[fx:round(mean*w*h)]" info: || echo 0)
    [ "$heading" -gt 100 ] && break
    sleep 0.2
  done
  [ "$heading" -gt 100 ] || fail "the help window shows no page of the help"
  # Found: the help engine holds the collection of the unpacked package (or its copy in the
  # cache, where the package directory is read-only).
  opened=$(find /proc/$program/fd -lname "*/Mwhelp.qhc" -printf "%l\n" 2>/dev/null | head -n1)
  case $opened in
    "${PROGRAM%/bin/mosswick}"/share/mosswick/Mwhelp.qhc | "$XDG_CACHE_HOME"/*) ;;
    "") fail "the help window holds no help collection" ;;
    *) fail "the help came from $opened, not from the package" ;;
  esac
  echo "help window: $(xdotool getwindowname "$help"), start page shown from $opened"
  shot help
  xdotool windowactivate --sync "$help" key Escape alt+F4 2>/dev/null || true

  # Hilfe, then the item below "Inhalt": "Info über..."
  xdotool windowactivate --sync "$main" key alt+h
  sleep 0.5
  xdotool key Down Return
  about=$(timeout 20 xdotool search --sync --onlyvisible --name "^Info über" | head -n1) \
    || fail "the about box did not show"
  echo "about box: $(xdotool getwindowname "$about")"
  xdotool key ctrl+Tab # to "Versionsinfo"
  sleep 1
  shot about
  xdotool windowactivate --sync "$about" key Escape
  sleep 1

  xdotool windowactivate --sync "$main" key alt+F4
  for _ in $(seq 50); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.2
  done
  kill -0 "$program" 2>/dev/null && fail "Alt+F4 did not end the program"
  status=0
  wait "$program" || status=$?
  cat "$HOME/mosswick.log"
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
  [ -f "$XDG_CONFIG_HOME/mosswick/settings.reg" ] || fail "the program ended without its settings"
  echo "ended with status 0 and wrote its settings"
}

if [ "${1:-}" = --run-unpacked ]; then
  run_unpacked
  exit
fi

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
rm -f build-release/mosswick_*.deb
(cd build-release && cpack -G DEB)

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-release/CMakeCache.txt)
deb=build-release/mosswick_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "$deb was not made"
echo "== $deb: $(stat -c %s "$deb") bytes"
dpkg-deb -f "$deb" Version Depends

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
dpkg-deb -x "$deb" "$root"

for file in usr/bin/mosswick usr/share/mosswick/Mwhelp.qhc usr/share/mosswick/Mwhelp.qch \
  usr/share/applications/example.quarnex.mosswick.desktop \
  usr/share/metainfo/example.quarnex.mosswick.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/mosswick.svg usr/share/man/man1/mosswick.1.gz \
  usr/share/man/de/man1/mosswick.1.gz usr/share/doc/mosswick/copyright \
  usr/share/doc/mosswick/changelog.gz; do
  [ -f "$root/$file" ] || fail "missing in the package: /$file"
done
for size in 16 22 24 32 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/mosswick.png
  [ -f "$png" ] || fail "missing in the package: ${png#"$root"}"
  # PNG header: width and height as big-endian words at bytes 16 and 20.
  [ "$(od -An -tu4 --endian=big -j16 -N8 "$png" | tr -s ' ')" = " $size $size" ] \
    || fail "${png#"$root"} is not ${size}x${size}"
done
# The about box reads the version resource built into the program, as UTF-16 text.
perl -0777 -ne 'BEGIN { $want = join("\0", split //, shift) . "\0" }
  exit(index($_, $want) < 0)' "$version" "$root/usr/bin/mosswick" \
  || fail "the program's version resource does not hold $version"

echo "== cmake --install of the same build, as a user or another packager runs it"
plain=$work/plain
cmake --install build-release --prefix "$plain" >/dev/null
for file in bin/mosswick share/mosswick/Mwhelp.qhc \
  share/applications/example.quarnex.mosswick.desktop share/man/man1/mosswick.1 \
  share/man/de/man1/mosswick.1; do
  [ -f "$plain/$file" ] || fail "cmake --install left out $file"
done
# Compressing manual pages and the Debian copyright and changelog are the package's business.
[ ! -e "$plain/share/doc" ] || fail "cmake --install put Debian's files in share/doc"
find "$plain" -name "*.gz" | grep . && fail "cmake --install compressed files"
echo "plain manual pages, no Debian files"

echo "== desktop-file-validate"
hints=$(desktop-file-validate "$root/usr/share/applications/example.quarnex.mosswick.desktop" 2>&1) \
  || fail "desktop-file-validate: $hints"
[ -z "$hints" ] || fail "desktop-file-validate: $hints"
echo "no errors, warnings or hints"

echo "== appstreamcli validate --no-net"
appstreamcli validate --no-net "$root/usr/share/metainfo/example.quarnex.mosswick.metainfo.xml"
# The whole tree: the metainfo's launchable must name the desktop entry that is installed.
appstreamcli validate-tree --no-net "$root"

echo "== lintian"
lintian --fail-on error --display-info "$deb"
echo "no errors"

echo "== apt-get install --simulate"
apt-get install --simulate "./$deb" | grep -E '^(Inst|Conf) mosswick '

echo "== the unpacked program under Xvfb"
mkdir -p "$work/home" "$work/run" "$work/config" "$work/cache"
chmod 700 "$work/run"
export HOME=$work/home XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config \
  XDG_CACHE_HOME=$work/cache SHOTS=${MOSSWICK_SHOTS:-} PROGRAM=$root/usr/bin/mosswick
unset QT_QPA_PLATFORM
timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" "$self" --run-unpacked
echo "== package-check passed: $deb"
