#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it under Wine: on the user's display,
# or, when there is none, on a virtual display with a window manager and a VNC server, telling
# where a screenshot of it is and how to see it (scripts/headless-run.sh). The program is built in
# a folder of its own, optimised and without assertions (scripts/test.sh builds the tests with
# them, in build/), batched as the tests' (scripts/unity.sh; VELBOR_UNITY=OFF compiles one file per
# object, in build-run-single/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/unity.sh"
build=${VELBOR_RUN_BUILD_DIR:-$root/build-run$unity_suffix}
# VELBOR_JOBS caps the build's parallelism (a machine shared with other builds).
jobs=${VELBOR_JOBS:-$(nproc)}

# Told to stop (SIGTERM from a service manager or a script, SIGINT from Ctrl+C or a script, SIGHUP
# from a closed terminal), the script ends what it started before it ends. Each step (the
# installation, the build, the prefix) runs beside the script, which only waits for it: a waiting
# script takes a signal at once (one running a command in its place takes SIGINT only if that
# command was stopped by it too), and ends the step with every process it started. The program,
# last, takes the script's place, so that a signal to this process reaches the program, or on a
# virtual display the script that started the display with it and ends them all.
step=
stop_step() {
  local status=$1
  [ -z "$step" ] || stop_tree "$step"
  exit "$status"
}
trap 'stop_step 143' TERM
trap 'stop_step 130' INT
trap 'stop_step 129' HUP

# Ends Pid and every process it started, each process after those it started (its parent would
# start more meanwhile). Read from /proc, which every Linux machine has, processes tools or not.
stop_tree() {
  local -A children=()
  local stat line pid parent
  for stat in /proc/[0-9]*/stat; do
    { read -r line <"$stat"; } 2>/dev/null || continue
    pid=${stat#/proc/}
    pid=${pid%/stat}
    # The fields after the command's name, which may hold blanks and parentheses: state, parent.
    line=${line##*) }
    parent=${line#* }
    parent=${parent%% *}
    children[$parent]+=" $pid"
  done
  stop_subtree "$1"
}
stop_subtree() {
  local child
  for child in ${children[$1]:-}; do stop_subtree "$child"; done
  kill "$1" 2>/dev/null || true
}

# Runs a command as the step the signals end, and gives its status.
run_step() {
  "$@" &
  step=$!
  local status=0
  wait "$step" || status=$?
  step=
  return "$status"
}

run_step "$root/scripts/install-deps.sh"
run_step cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/WineToolchain.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELBOR_ASSERTIONS=OFF -DVELBOR_UNITY="$unity" >/dev/null
run_step cmake --build "$build" --parallel "$jobs" --target velbor
run_step "$root/scripts/wine-env.sh" prepare-run "$build/wine/run"
source "$root/scripts/wine-env.sh"
export WINEPREFIX="$build/wine/run"
if [ -n "${DISPLAY:-}" ]; then
  exec wine "$build/app/velbor.exe.so" "$@"
fi
exec "$root/scripts/headless-run.sh" "$build/screenshots/velbor.png" wine "$build/app/velbor.exe.so" "$@"
