#!/usr/bin/env bash
# Waits until a window manager runs on $DISPLAY (it has set _NET_SUPPORTING_WM_CHECK on the
# root window), for at most 10 seconds; without one by then the caller goes on, and whatever
# needs a window manager fails on its own.
#   openbox --sm-disable >/dev/null 2>&1 &
#   scripts/wait-for-window-manager.sh
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && exit 0
  sleep 0.05
done
exit 0
