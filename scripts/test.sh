#!/usr/bin/env bash
# Installs what is missing, builds everything and runs all tests, then runs the engine's
# tests a second time under AddressSanitizer and UndefinedBehaviorSanitizer, a third time under
# ThreadSanitizer, and a fourth time built for Windows, under Wine; then the fuzzers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
cmake --build --preset dev --target format
ctest --preset dev

cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan

# The engine's threads (the read-ahead beside the walk) under ThreadSanitizer.
cmake --preset tsan >/dev/null
cmake --build --preset tsan
ctest --preset tsan

scripts/test-windows.sh

# The readers of bytes others wrote, under libFuzzer for about a minute each.
scripts/fuzz.sh
