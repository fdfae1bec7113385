#!/usr/bin/env bash
# The installed program only reads its installed files: installed into a private prefix, started
# on a virtual display with a window manager, F1 opens its help and a word is searched on the
# help's search page; then nothing under the prefix is new or changed, and the help's collection
# and search index are in the user's cache folder.
#   installed-help.sh build-dir
# Ends with 77 (skipped) where xvfb-run, openbox or xdotool is missing. MOSSWICK_SHOTS=<dir>
# keeps a screenshot of the search page.
set -euo pipefail
build=$1
for program in xvfb-run openbox xdotool xprop; do
  if ! command -v "$program" >/dev/null; then
    echo "installed-help.sh: $program not found, test skipped"
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

# Names, kinds, sizes, modes and contents of everything under the prefix.
fingerprint() {
  (cd "$prefix" && find . -printf '%p %y %s %m %T@\n' | LC_ALL=C sort &&
    find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
}
fingerprint >"$work/before"
[ -f "$prefix/share/mosswick/Mwhelp.qhc" ] || { echo "no help installed under $prefix"; exit 1; }

export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
mkdir -p "$HOME"
unset QT_QPA_PLATFORM
MOSSWICK_WAIT_FOR_WM=$(dirname "$0")/../../../scripts/wait-for-window-manager.sh \
  xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1024x768x24 -nolisten tcp" bash -c '
  set -euo pipefail
  prefix=$1
  openbox --sm-disable >/dev/null 2>&1 &
  "$MOSSWICK_WAIT_FOR_WM"
  "$prefix/bin/mosswick" >/dev/null 2>&1 &
  program=$!
  main=$(timeout 20 xdotool search --sync --onlyvisible --name "^Mosswick 1\.2$" | head -n1)
  xdotool windowactivate --sync "$main" key F1
  help=$(timeout 20 xdotool search --sync --onlyvisible --name "^Hilfethemen: Mosswick 1\.2$" |
    head -n1)
  # Contents, Index, Search: Ctrl+Tab twice reaches the search page, whose field has the focus.
  sleep 0.5
  xdotool windowactivate --sync "$help" key ctrl+Tab ctrl+Tab
  sleep 0.3
  xdotool type --delay 20 Papierkorb
  xdotool key Return
  # The search runs once the index is built.
  for _ in $(seq 100); do
    [ -n "$(find "$XDG_CACHE_HOME" -path "*fts*" -type f 2>/dev/null)" ] && break
    sleep 0.1
  done
  sleep 1
  if [ -n "${MOSSWICK_SHOTS:-}" ]; then import -window "$help" "$MOSSWICK_SHOTS/help-search.png"; fi
  xdotool windowactivate --sync "$help" key Escape alt+F4 2>/dev/null || true
  xdotool windowactivate --sync "$main" key alt+F4
  for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
  kill "$program" 2>/dev/null || true
' installed-help "$prefix"

fingerprint >"$work/after"
if ! diff -u "$work/before" "$work/after"; then
  echo "FAIL: the installed files were changed (above)"
  exit 1
fi
collection=$(find "$XDG_CACHE_HOME" -name Mwhelp.qhc | head -n1)
[ -n "$collection" ] || { echo "FAIL: no help collection in the cache folder"; exit 1; }
index=$(find "$(dirname "$collection")/.Mwhelp" -type f 2>/dev/null | head -n1)
[ -n "$index" ] || { echo "FAIL: no search index beside $collection"; exit 1; }
echo "installed files unchanged; help used from $collection, search index in $(dirname "$index")"
