#!/usr/bin/env bash
# Runs a window test on a virtual X display of its own, for what only a real display shows:
# drag and drop, the titles a window manager reads, docking by a real drag.
#   on-display.sh xvfb|openbox|a11y test-program [arguments]
# "openbox" starts that window manager on the display first and waits until it runs. "a11y"
# gives the program a session bus with the accessibility bus on it, as a desktop with a screen
# reader has, and Qt's accessibility switched on.
set -euo pipefail
mode=$1
shift
# A build machine without them skips the test (ctest's SKIP_RETURN_CODE) instead of failing it.
need=(xvfb-run)
[ "$mode" = openbox ] && need+=(openbox xprop)
[ "$mode" = a11y ] && need+=(dbus-run-session dbus-send)
for program in "${need[@]}"; do
  if ! command -v "$program" >/dev/null; then
    echo "on-display.sh: $program not found, test skipped" >&2
    exit 77
  fi
done
# Display numbers are tried from one that depends on this process, so tests started together
# do not race for the same one.
screen=(-a -n $((100 + $$ % 800)) -s "-screen 0 1024x768x24 -nolisten tcp")
case "$mode" in
  xvfb) exec xvfb-run "${screen[@]}" "$@" ;;
  openbox)
    MOSSWICK_WAIT_FOR_WM=$(dirname "$0")/../../../scripts/wait-for-window-manager.sh \
      exec xvfb-run "${screen[@]}" bash -c '
      openbox --sm-disable >/dev/null 2>&1 &
      manager=$!
      "$MOSSWICK_WAIT_FOR_WM"
      status=0
      "$@" || status=$?
      kill "$manager" 2>/dev/null || true
      exit "$status"' on-display "$@" ;;
  a11y)
    exec dbus-run-session -- xvfb-run "${screen[@]}" bash -c '
      # Asking for its address starts the accessibility bus.
      dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress >/dev/null
      QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec "$@"' on-display "$@" ;;
  *)
    echo "on-display.sh: unknown mode $mode" >&2
    exit 2 ;;
esac
