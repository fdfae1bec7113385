#!/usr/bin/env bash
# Compares two sets of shots made by scripts/screenshots.sh, picture by picture.
#   scripts/compare-screenshots.sh BEFORE AFTER
# Prints the number of differing pixels (ImageMagick's AE) for each file and exits non-zero if
# any picture differs, has another size, or is missing on either side.
set -uo pipefail
if [ $# -ne 2 ] || [ ! -d "$1" ] || [ ! -d "$2" ]; then
  echo "usage: $0 BEFORE_DIR AFTER_DIR" >&2
  exit 2
fi
before=$1 after=$2
status=0
names=$( (cd "$before" && ls -- *.png; cd "$after" && ls -- *.png) 2>/dev/null | sort -u)
if [ -z "$names" ]; then
  echo "no shots in $before or $after" >&2
  exit 1
fi
while IFS= read -r name; do
  if [ ! -f "$before/$name" ]; then
    echo "$name: missing in $before"
    status=1
  elif [ ! -f "$after/$name" ]; then
    echo "$name: missing in $after"
    status=1
  else
    size_before=$(identify -format '%wx%h' "$before/$name")
    size_after=$(identify -format '%wx%h' "$after/$name")
    if [ "$size_before" != "$size_after" ]; then
      echo "$name: size $size_before before, $size_after after"
      status=1
      continue
    fi
    pixels=$(compare -metric AE "$before/$name" "$after/$name" null: 2>&1)
    echo "$name: AE $pixels"
    [ "$pixels" = 0 ] || status=1
  fi
done <<<"$names"
[ "$status" = 0 ] && echo "all $(wc -l <<<"$names") shots equal" || echo "shots differ"
exit "$status"
