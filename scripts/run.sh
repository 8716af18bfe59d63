#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it under Wine: on the user's display,
# or, when there is none, on a virtual display with a window manager and a VNC server, telling
# where a screenshot of it is and how to see it (scripts/headless-run.sh). The program is built in
# a folder of its own, optimised and without assertions (scripts/test.sh builds the tests with
# them, in build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELBOR_RUN_BUILD_DIR:-$root/build-run}
# VELBOR_JOBS caps the build's parallelism (a machine shared with other builds).
jobs=${VELBOR_JOBS:-$(nproc)}

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/WineToolchain.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELBOR_ASSERTIONS=OFF >/dev/null
cmake --build "$build" --parallel "$jobs" --target velbor
"$root/scripts/wine-env.sh" prepare-run "$build/wine/run"
source "$root/scripts/wine-env.sh"
export WINEPREFIX="$build/wine/run"
if [ -n "${DISPLAY:-}" ]; then
  exec wine "$build/app/velbor.exe.so" "$@"
fi
"$root/scripts/headless-run.sh" "$build/screenshots/velbor.png" wine "$build/app/velbor.exe.so" "$@"
