#!/usr/bin/env bash
# scan-bench.sh - the engine's scan (scan_bench) side by side with GNU find and the raw
# getdents walker on generated trees: counts, records, walk order, timings, peak memory.
#
# Usage: bench/scan-bench.sh [BUILD_DIR]          (default: build)
#   TREES      "DIR:NFILES ..." (default "/tmp/mw-tree-100k:100000 /tmp/mw-tree-1m:1000000");
#              a missing tree is made with make-tree.py (the 1M tree needs ~100 MB of disk)
#   BASELINES  folder with run-bench.sh and find-baseline.sh (default /work/shared/bench)
#   RUNS, WARMUP, WAIT_IDLE, NICE   passed on to run-bench.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
bin=$build/bench/scan_bench
baselines=${BASELINES:-/work/shared/bench}
trees=${TREES:-"/tmp/mw-tree-100k:100000 /tmp/mw-tree-1m:1000000"}
[ -x "$bin" ] || { echo "scan-bench: build the target scan_bench first ($bin)" >&2; exit 2; }

# records "SIZE<TAB>MTIME<TAB>PATH\0" -> "SIZE<TAB>PATH\0" (paths may hold tabs and newlines)
drop_mtime() {
  python3 -c 'import sys
for r in sys.stdin.buffer.read().split(b"\0")[:-1]:
    size, _, path = r.split(b"\t", 2)
    sys.stdout.buffer.write(size + b"\t" + path + b"\0")'
}
# records "SIZE<TAB>PATH\0" -> "PATH\0"
paths_only() {
  python3 -c 'import sys
for r in sys.stdin.buffer.read().split(b"\0")[:-1]:
    sys.stdout.buffer.write(r.split(b"\t", 1)[1] + b"\0")'
}

status=0
for spec in $trees; do
  tree=${spec%%:*}
  files=${spec##*:}
  if [ ! -f "$tree/.make-tree-stamp" ]; then
    python3 "$here/make-tree.py" "$tree" "$files" | tee "$tree.info"
  fi
  echo "== $tree"
  expected=$(python3 "$here/make-tree.py" --check "$tree" | sed -n 's/^expected_matches=//p')
  got=$("$bin" "$tree")
  echo "matches: scan_bench $got, expected $expected"
  [ "$got" = "$expected" ] || { echo "FAIL: counts differ"; status=1; }

  ours=$(mktemp) theirs=$(mktemp)
  "$bin" --list "$tree" > "$ours"
  { "$baselines/find-baseline.sh" -r -0 "$tree" 2>/dev/null || true; } | drop_mtime > "$theirs"
  if cmp -s <(LC_ALL=C sort -z "$ours") <(LC_ALL=C sort -z "$theirs"); then
    echo "records (size, exact path) identical to find's"
  else
    echo "FAIL: records differ from find's"; status=1
  fi
  if cmp -s <(paths_only < "$ours") <(python3 "$here/make-tree.py" --check --list "$tree"); then
    echo "walk order identical to make-tree.py --check --list"
  else
    echo "FAIL: walk order differs"; status=1
  fi
  echo "with --all (every filter but the user ones): $("$bin" --all "$tree") entries"
  rm -f "$ours" "$theirs"

  TREE=$tree SCANNER="$bin --list {TREE}" SCANNER_COUNT="'$bin' \"\$TREE\"" \
    OUT=${OUT_ROOT:-$here/results}/$(basename "$tree") "$baselines/run-bench.sh"
done
exit $status
