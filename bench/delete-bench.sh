#!/usr/bin/env bash
# delete-bench.sh - deleting 100,000 marked entries without questions, side by side with rm
# removing an identical set of files in the same run; prints both times and the ratio.
#
# Usage:  [BUILD=<build dir>] [COUNT=100000] [ROUNDS=3] [BASE=/tmp] ./delete-bench.sh
# The target is a ratio (engine / rm) of at most 2.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
BUILD=${BUILD:-$here/../build}
COUNT=${COUNT:-100000}
ROUNDS=${ROUNDS:-3}
BASE=${BASE:-/tmp}

cmake --build "$BUILD" --target delete_bench >/dev/null
echo "kernel: $(uname -r)  cpus: $(nproc)  fs: $(stat -f -c %T "$BASE")"
echo "rm: $(rm --version | head -1)  loadavg: $(cut -d' ' -f1-3 /proc/loadavg)"
"$BUILD/bench/delete_bench" "$COUNT" "$BASE" "$ROUNDS"
