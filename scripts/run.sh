#!/usr/bin/env bash
# Installs what the program needs and is missing, builds the program alone, optimised, into
# build-release/ and starts it. The tests and their tools are scripts/test.sh's business.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --program
cmake --preset release >/dev/null
cmake --build --preset release
exec build-release/src/mosswick "$@"
