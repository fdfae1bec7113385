#!/usr/bin/env bash
# scripts/run.sh starts the program, not the whole workshop: it asks apt for a part of what
# scripts/test.sh asks for and for none of the test tools, builds the release preset only (which
# holds no tests and no benchmarks) and starts that build with the arguments it was given.
#   run-script.sh <source dir>
# apt-get, dpkg-query, sudo, cmake and the rest run as stand-ins that write down their calls.
set -euo pipefail
source_dir=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The release preset, configured for real: the program is among its targets, no test and no
# benchmark is, and it needs no compiler cache.
env -u CMAKE_CXX_COMPILER_LAUNCHER -u CMAKE_C_COMPILER_LAUNCHER \
  cmake -S "$source_dir" --preset release -B "$work/release" >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log" >&2; fail "the release preset does not configure"; }
targets=$(cmake --build "$work/release" --target help 2>/dev/null | sed -n 's/^\([^ :]*\):.*/\1/p')
grep -qx mosswick <<<"$targets" || fail "the release preset does not build the program"
for unwanted in engine_tests tst_mainwindow tst_resultlist startup_bench delete_bench; do
  grep -qx "$unwanted" <<<"$targets" && fail "the release preset builds $unwanted"
done

# A copy of the scripts, with stand-ins for what they call.
repo=$work/repo
mkdir -p "$repo/scripts" "$work/bin"
cp "$source_dir"/scripts/{run.sh,test.sh,install-deps.sh,build.sh} "$repo/scripts/"
log=$work/calls.log
stand_in() {  # name, body
  printf '#!/usr/bin/env bash\n%s\n' "$2" >"$work/bin/$1"
  chmod +x "$work/bin/$1"
}
stand_in apt-get "echo \"apt-get \$*\" >>'$log'"
stand_in dpkg-query 'exit 1'  # a fresh machine: nothing installed
stand_in sudo 'exec "$@"'
stand_in cmake "echo \"cmake \$*\" >>'$log'"
stand_in ctest "echo \"ctest \$*\" >>'$log'"
stand_in clang 'echo 14.0.6'
stand_in locale 'printf "C.utf8\nde_DE.utf8\nen_US.utf8\n"'
stand_in localedef 'exit 0'
for script in test-windows.sh fuzz.sh; do
  printf '#!/usr/bin/env bash\necho "%s" >>"%s"\n' "$script" "$log" >"$repo/scripts/$script"
  chmod +x "$repo/scripts/$script"
done
for build in build build-release; do
  mkdir -p "$repo/$build/src"
  printf '#!/usr/bin/env bash\necho "started %s $*" >>"%s"\n' "$build" "$log" \
    >"$repo/$build/src/mosswick"
  chmod +x "$repo/$build/src/mosswick"
done

# The packages one script asks apt to install, one a line, sorted.
asked() {
  sed -n 's/^apt-get install //p' "$1" | tr ' ' '\n' | grep -v '^-' | grep -v '^$' | sort -u
}

PATH="$work/bin:$PATH" "$repo/scripts/run.sh" --an-argument >"$work/run.out" 2>&1 ||
  { cat "$work/run.out" >&2; fail "run.sh failed"; }
mv "$log" "$work/run.log"
PATH="$work/bin:$PATH" "$repo/scripts/test.sh" >"$work/test.out" 2>&1 ||
  { cat "$work/test.out" >&2; fail "test.sh failed"; }
mv "$log" "$work/test.log"

asked "$work/run.log" >"$work/run.packages"
asked "$work/test.log" >"$work/test.packages"
[ -s "$work/run.packages" ] || fail "run.sh installs nothing on a fresh machine"
extra=$(comm -23 "$work/run.packages" "$work/test.packages")
[ -z "$extra" ] || fail "run.sh installs what test.sh does not: $extra"
for needed in build-essential cmake ninja-build qt6-base-dev qt6-tools-dev; do
  grep -qx "$needed" "$work/run.packages" || fail "run.sh does not install $needed"
done
# The tools of the tests, the package checks and the Windows build.
for tool in libgtest-dev googletest xvfb openbox xdotool weston btrfs-progs lintian wine wine64 \
  g++-mingw-w64-x86-64-posix clang clang-format python3-pyatspi imagemagick; do
  grep -qx "$tool" "$work/run.packages" && fail "run.sh installs the test tool $tool"
  grep -qx "$tool" "$work/test.packages" || fail "test.sh does not install $tool"
done
[ "$(grep -c '^apt-get update' "$work/run.log")" -le 1 ] || fail "run.sh updates apt's lists twice"

# It builds the release preset alone and starts that build.
grep -q -- '--build --preset release' "$work/run.log" || fail "run.sh does not build the release preset"
grep -- '--preset' "$work/run.log" | grep -qv -- '--preset release' &&
  fail "run.sh builds another preset: $(grep -- '--preset' "$work/run.log" | grep -v release)"
grep -qx 'started build-release --an-argument' "$work/run.log" ||
  fail "run.sh does not start the release build with its arguments: $(grep started "$work/run.log")"
grep -q -- '--build --preset dev' "$work/test.log" || fail "test.sh no longer builds the dev preset"

if [ "$failures" -gt 0 ]; then
  echo "run.log:" >&2
  cat "$work/run.log" >&2
  exit 1
fi
echo "run.sh installs $(wc -l <"$work/run.packages") of test.sh's $(wc -l <"$work/test.packages") packages and builds the release preset"
