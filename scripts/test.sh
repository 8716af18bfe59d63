#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test under Wine. The build is batched
# (scripts/unity.sh; VELBOR_UNITY=OFF compiles one file per object, in build-single/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/unity.sh"
build=${VELBOR_BUILD_DIR:-$root/build$unity_suffix}
# VELBOR_JOBS caps the build's parallelism (several builds sharing one machine).
jobs=${VELBOR_JOBS:-$(nproc)}
# The GUI test programs spend most of their time waiting on Wine and their displays: on a few cores
# twice as many test programs as jobs run at once (at most eight, or the jobs when more), unless
# VELBOR_TEST_JOBS says how many.
test_jobs=$((2 * jobs))
[ "$test_jobs" -le 8 ] || test_jobs=$((jobs > 8 ? jobs : 8))
test_jobs=${VELBOR_TEST_JOBS:-$test_jobs}

"$root/scripts/install-deps.sh"
# The optimised build with its assertions kept (the program users run has them compiled out).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/WineToolchain.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELBOR_ASSERTIONS=ON -DVELBOR_UNITY="$unity" >/dev/null
cmake --build "$build" --parallel "$jobs"
"$root/scripts/printer-env.sh"
cd "$build"
"$root/scripts/with-display.sh" --own ctest --output-on-failure --parallel "$test_jobs" "$@"
