#!/usr/bin/env bash
# Builds the engine and its tests for 64-bit Windows and runs them under Wine, in a Wine prefix
# made for this run and removed afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset windows-engine >/dev/null
cmake --build --preset windows-engine
WINEPREFIX="$(mktemp -d "${TMPDIR:-/tmp}/mosswick-wine-XXXXXX")"
export WINEPREFIX
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX" "$WINEPREFIX.lock"' EXIT
ctest --preset windows-engine
