#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (the "fuzz" preset) and runs each briefly on its seed
# corpus in fuzz/corpus/<name>: FUZZ_SECONDS each (60 by default). New inputs go to a scratch
# directory, so the corpus in the repository stays small. A failing input is kept in
# build-fuzz/artifacts/ and shown. Longer runs are for people, e.g.
#   build-fuzz/fuzz/fuzz_settings_file -max_total_time=3600 /tmp/more fuzz/corpus/settings_file
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-60}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
rm -rf build-fuzz/artifacts
mkdir -p build-fuzz/artifacts
status=0
for name in settings_file version_resource file_matching; do
  mkdir -p "$scratch/$name"
  log="$scratch/$name.log"
  if build-fuzz/fuzz/fuzz_$name -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix=build-fuzz/artifacts/$name- "$scratch/$name" "fuzz/corpus/$name" >"$log" 2>&1; then
    echo "fuzz_$name: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1)"
  else
    status=1
    echo "fuzz_$name FAILED:"
    tail -n 60 "$log"
    for input in build-fuzz/artifacts/$name-*; do
      [ -f "$input" ] && { echo "input $input:"; od -A d -c "$input" | head -n 40; }
    done
  fi
done
exit "$status"
