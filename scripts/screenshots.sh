#!/usr/bin/env bash
# Photographs every window of the program (main window before and after a scan of a fixed tree,
# message boxes, filter dialog on each page, about box on each page, help, each menu)
# at scale factors 1 and 2, so that two builds can be compared pixel for pixel
# (scripts/compare-screenshots.sh).
#   scripts/screenshots.sh OUTDIR [BUILD_DIR]      (BUILD_DIR defaults to build/)
# The program runs as a user runs it, driven by keys only, on a virtual X display of its own with
# openbox (so the active window and the keyboard focus are settled by a window manager, as on a
# desktop), with fresh settings, German locale where installed and UTC, and the mouse pointer in
# a corner where it touches nothing. Each window is taken alone (import -window), so where it
# is placed does not matter. A shot counts only once two takes 600 ms apart are equal, which
# leaves out a blinking caret and anything still being drawn.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = --on-display ]; then
  # Second half: runs inside xvfb-run (see the end of this file).
  out=$2 program=$3 scale=$4 width=$5 height=$6 prefix=$7 fixture=$8
  session=$(mktemp -d)
  trap 'rm -rf "$session"' EXIT
  mkdir -p "$session/home" "$session/config" "$session/cache" "$session/data" "$session/run"
  chmod 700 "$session/run"
  clean_env=(env -i "PATH=$PATH" "DISPLAY=$DISPLAY" "XAUTHORITY=${XAUTHORITY:-}"
    "HOME=$session/home" "XDG_CONFIG_HOME=$session/config" "XDG_CACHE_HOME=$session/cache"
    "XDG_DATA_HOME=$session/data" "XDG_RUNTIME_DIR=$session/run" "TZ=UTC")
  if locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8'; then
    clean_env+=("LANG=de_DE.UTF-8")
  else
    clean_env+=("LANG=C.UTF-8")
  fi

  "${clean_env[@]}" openbox --sm-disable >/dev/null 2>&1 &
  manager=$!
  "$here/wait-for-window-manager.sh"
  xdotool mousemove $((width - 1)) $((height - 1))

  "${clean_env[@]}" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" "$program" \
    >"$session/program.log" 2>&1 &
  pid=$!
  # shellcheck disable=SC2317  # called by the trap
  finish() {
    kill "$pid" "$manager" 2>/dev/null || true
    wait "$pid" "$manager" 2>/dev/null || true
  }
  trap 'finish; rm -rf "$session"' EXIT

  fail() {
    echo "screenshots.sh (scale $scale): $*" >&2
    cat "$session/program.log" >&2
    exit 1
  }

  # Asks every 0.1 s, at most `tries` times, until the command succeeds; fails with the message
  # where it never does.
  wait_until() {
    local tries=$1 message=$2
    shift 2
    for _ in $(seq "$tries"); do
      "$@" && return
      sleep 0.1
    done
    fail "$message"
  }

  # The ids of the program's visible windows, one a line.
  visible_windows() { xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null | sort; }

  # Prints the id of the active window if it is a visible one of the program whose title matches
  # the pattern.
  # shellcheck disable=SC2317  # called by wait_until
  active_window_titled() {
    local pattern=$1 id active
    kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for '$pattern'"
    active=$(xdotool getactivewindow 2>/dev/null || true)
    for id in $(xdotool search --all --onlyvisible --pid "$pid" --name "$pattern" 2>/dev/null); do
      if [ "$id" = "$active" ]; then
        echo "$id"
        return
      fi
    done
    return 1
  }

  # Waits until a visible window of the program whose title matches the pattern is the active
  # one, and prints its id.
  active_window() { wait_until 200 "no active window titled '$1'" active_window_titled "$1"; }

  # Prints the id of a window of the program that was not visible before.
  # shellcheck disable=SC2317  # called by wait_until
  window_not_in() {
    local id
    id=$(comm -13 <(echo "$1") <(visible_windows) | head -n 1)
    [ -n "$id" ] && echo "$id"
  }

  # Waits for a window of the program that was not visible before (a menu), prints its id.
  new_window() { wait_until 100 "no new window appeared" window_not_in "$1"; }

  # Takes the window until two takes 600 ms apart are equal, and keeps that picture.
  shot() {
    local id=$1 name=$2 file="$out/$prefix-$2.png" take=$session/take.png again=$session/again.png
    local grab=(import -silent -window "$id" -define "png:exclude-chunks=date,time")
    "${grab[@]}" "$take" || fail "$name: import failed"
    for _ in $(seq 30); do
      sleep 0.6
      "${grab[@]}" "$again" || fail "$name: import failed"
      if compare -metric AE "$take" "$again" null: 2>/dev/null; then
        mv "$take" "$file"
        echo "$file"
        return
      fi
      mv "$again" "$take"
    done
    fail "$name never came to rest"
  }

  # One key at a time, each given a moment to be handled (a focus to move, a menu to open).
  key() {
    local name
    for name in "$@"; do
      xdotool key --clearmodifiers "$name"
      sleep 0.3
    done
  }

  # shellcheck disable=SC2317  # called by wait_until
  not_visible() { ! visible_windows | grep -qx "$1"; }

  # Waits until the window is no longer visible.
  gone() { wait_until 100 "window $1 did not close" not_visible "$1"; }

  # Takes the window the keys just opened, closes it by the key given, and waits until the main
  # window is active again.
  shot_and_close() {
    local pattern=$1 name=$2 close=$3 id
    id=$(active_window "$pattern")
    shot "$id" "$name"
    key "$close"
    gone "$id"
    main=$(active_window '^Mosswick 1\.2$')
  }

  main=$(active_window '^Mosswick 1\.2$')
  shot "$main" 01-main-idle

  # Delete with nothing marked.
  key Delete
  shot_and_close '^Information$' 02-message-nothing-marked Return

  # The filter dialog: the first page as it opens, then with the focus on the page tabs, each
  # page in turn.
  key ctrl+f
  filters=$(active_window '^Filterauswahl$')
  shot "$filters" 03-filter-page1-opened
  key Tab Tab Tab
  for page in 1 2 3 4 5 6 7 8; do
    [ "$page" = 1 ] || key ctrl+Tab
    shot "$filters" "04-filter-page$page"
  done
  key alt+o
  gone "$filters"

  # The about box, reached from the menu "Hilfe": its first page, then the second.
  main=$(active_window '^Mosswick 1\.2$')
  key alt+h Down Return
  about=$(active_window '^Info ')
  shot "$about" 05-about-page1
  key ctrl+Tab
  shot "$about" 06-about-page2
  key Escape
  gone "$about"

  # "Verzeichnis scannen" of the fixture tree.
  main=$(active_window '^Mosswick 1\.2$')
  key ctrl+v
  chooser=$(active_window '^Bitte ')
  # The dialog gives its name field the keyboard once it is shown.
  sleep 1
  xdotool type --delay 20 "$fixture"
  key Return
  gone "$chooser"
  main=$(active_window '^Mosswick 1\.2$')
  shot "$main" 07-main-after-scan

  # Delete with the first entry marked asks first; Esc answers the question without deleting.
  key Delete
  shot_and_close '^Best' 08-message-delete-question Escape
  shot "$main" 09-main-after-question

  # The help window (F1), closed as a user closes it.
  key F1
  shot_and_close '^Hilfethemen: ' 10-help alt+F4

  # The menus, last: leaving one may leave the menu bar in keyboard mode.
  n=11
  for letter in d b o a h; do
    before=$(visible_windows)
    key "alt+$letter"
    menu=$(new_window "$before")
    shot "$menu" "$n-menu-$letter"
    n=$((n + 1))
    if [ "$letter" = d ]; then
      # "Systemtools", the first item, opens its submenu to the right.
      before=$(visible_windows)
      key Right
      submenu=$(new_window "$before")
      shot "$submenu" "$n-menu-d-systemtools"
      n=$((n + 1))
      key Escape
      gone "$submenu"
    fi
    key Escape
    gone "$menu"
  done

  key Escape
  key alt+F4
  # shellcheck disable=SC2317  # called by wait_until
  ended() { ! kill -0 "$pid" 2>/dev/null; }
  wait_until 100 "the program did not end on Alt+F4" ended
  wait "$pid" || fail "the program ended with status $?"
  exit 0
fi

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 OUTDIR [BUILD_DIR]" >&2
  exit 2
fi
for tool in xvfb-run openbox xdotool xprop import compare; do
  command -v "$tool" >/dev/null || {
    echo "screenshots.sh: $tool not found" >&2
    exit 2
  }
done
mkdir -p "$1"
out=$(cd "$1" && pwd)
build=${2:-$here/../build}
program=$(cd "$build" && pwd)/src/mosswick
[ -x "$program" ] || {
  echo "screenshots.sh: no program at $program" >&2
  exit 2
}
rm -f "$out"/*.png

# The list shows each file's folder, so the tree lies at the same place in every run; runs wait
# for each other.
base=/tmp/mosswick-screenshots
exec 9>"$base.lock"
flock 9
rm -rf "$base"
tree=$base/Ordner
mkdir -p "$tree/Unterordner/Tiefer" "$tree/Leer"
make_file() { # path, size in bytes, date
  head -c "$2" /dev/zero | tr '\0' 'x' >"$tree/$1"
  touch -d "$3" "$tree/$1"
}
make_file alt.bak 1536 "2001-02-03 04:05:06 UTC"
make_file Bericht.tmp 40960 "2019-11-30 23:59:59 UTC"
make_file liesmich.txt 100 "2020-01-01 12:00:00 UTC"
make_file "Änderung.old" 0 "2010-07-14 08:30:00 UTC"
make_file Unterordner/sicherung.000 123456 "2015-05-05 05:05:05 UTC"
make_file Unterordner/bild.jpg 2048 "2015-05-05 05:05:05 UTC"
make_file Unterordner/Tiefer/fehler.err 7 "1999-12-31 23:00:00 UTC"
make_file "Unterordner/Tiefer/datei mit blanken.sik" 4097 "2024-02-29 10:00:00 UTC"
for folder in "$tree/Unterordner/Tiefer" "$tree/Unterordner" "$tree/Leer" "$tree"; do
  touch -d "2022-06-01 00:00:00 UTC" "$folder"
done

status=0
for scale in 1 2; do
  # The same desktop at twice the pixels: the windows keep their places and fit on the screen.
  width=$((1280 * scale)) height=$((1024 * scale))
  xvfb-run -a -s "-screen 0 ${width}x${height}x24 -nolisten tcp" \
    "$here/screenshots.sh" --on-display "$out" "$program" "$scale" "$width" "$height" \
    "x$scale" "$tree" || status=1
done
rm -rf "$base"
echo "$(find "$out" -maxdepth 1 -name '*.png' | wc -l) shots in $out"
exit "$status"
