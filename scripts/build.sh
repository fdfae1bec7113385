#!/usr/bin/env bash
# Configures and builds the program, its tests and the benchmarks into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
cmake --build --preset dev
