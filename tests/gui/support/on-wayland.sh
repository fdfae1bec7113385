#!/usr/bin/env bash
# Runs a window test under Wayland: weston's headless backend on a socket of its own, the test
# on Qt's wayland platform. Ends with 77 (skipped) where weston or Qt's wayland platform is not
# installed.
#   on-wayland.sh test-program [arguments]
set -euo pipefail
if ! command -v weston >/dev/null; then
  echo "on-wayland.sh: weston is not installed, skipped"
  exit 77
fi
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
if ! ls "$plugins"/platforms/libqwayland-generic.so >/dev/null 2>&1; then
  echo "on-wayland.sh: Qt's wayland platform (qt6-wayland) is not installed, skipped"
  exit 77
fi
runtime=$(mktemp -d)
socket=mosswick-test-$$
XDG_RUNTIME_DIR=$runtime weston --no-config --backend=headless-backend.so --socket="$socket" \
  --idle-time=0 >"$runtime/weston.log" 2>&1 &
compositor=$!
trap 'kill "$compositor" 2>/dev/null || true; wait "$compositor" 2>/dev/null || true; rm -rf "$runtime"' EXIT
for _ in $(seq 200); do
  [ -S "$runtime/$socket" ] && break
  kill -0 "$compositor" 2>/dev/null || break
  sleep 0.05
done
if [ ! -S "$runtime/$socket" ]; then
  echo "on-wayland.sh: weston did not start:" >&2
  cat "$runtime/weston.log" >&2
  exit 1
fi
XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland "$@"
