#!/usr/bin/env bash
# Tests of stopping the run script on a machine without a display: told to stop (SIGTERM as a
# service manager or a script sends it, SIGINT as Ctrl+C does, SIGHUP as a closed terminal does),
# while it builds or once the program runs on its virtual display, and whichever of its processes
# is told, it ends everything it started (the build, the program with Wine's processes, the
# display, the window manager, the VNC server) and then itself.
#   run-stop-test.sh PROGRAM DATABASE FONTS WORK [TEMPLATE]
# The script runs as it is, from a copy of scripts/ whose installation step does nothing, with
# cmake standing for a build already made: the build folder holds the built PROGRAM, the starting
# DATABASE beside it and the forms' FONTS. Each case starts the script in a session of its own,
# and looks for what is left in that session. Given the tests' prepared TEMPLATE, the program's
# prefix is made from it, as the script would make it but without Wine's first start.
set -uo pipefail
program=$1 database=$2 fonts=$3 work=$4 template=${5:-}
source_root=$(cd "$(dirname "$0")/../.." && pwd)

# Everything afresh but the prefix, which a run makes once (as the script does for the operator).
if [ -d "$work" ]; then
  find "$work" -mindepth 1 -maxdepth 1 ! -name build-run -exec rm -rf {} +
  find "$work/build-run" -mindepth 1 -maxdepth 1 ! -name wine -exec rm -rf {} +
fi
mkdir -p "$work/root" "$work/build-run/app/base" "$work/stubs"
cp -r "$source_root/scripts" "$work/root/scripts"
printf '#!/bin/sh\nexit 0\n' >"$work/root/scripts/install-deps.sh"
cp "$program" "$work/build-run/app/velbor.exe.so"
cp "$database" "$work/build-run/app/base/velbor.mdb"
ln -s "$fonts" "$work/build-run/fonts"
# cmake: the build is made. With SLOW_BUILD, the build step lasts, through a process it started,
# until it is stopped.
cat >"$work/stubs/cmake" <<'STUB'
#!/usr/bin/env bash
if [ "${1:-}" = --build ] && [ -n "${SLOW_BUILD:-}" ]; then
  sleep 600 &
  echo "$!" >"$SLOW_BUILD"
  wait
fi
exit 0
STUB
chmod +x "$work/stubs/cmake"
prefix=$work/build-run/wine/run
# The prefix made once for every case, with the operator known, so that the program shows its main
# window at once rather than asking for the operator's name.
if ! "$work/root/scripts/wine-env.sh" prepare-run "$prefix" ${template:+"$template"} >"$work/prepare.log" 2>&1; then
  cat "$work/prepare.log"
  echo "FAIL: the program's prefix could not be prepared"
  exit 1
fi
mkdir -p "$prefix/drive_c/velbor"
printf '[parametres]\r\nnom=Essai\r\norganisme=Essai\r\n' >"$prefix/drive_c/velbor/velbor.ini"

passed=0
failed=0
fail() {
  failed=$((failed + 1))
  echo "FAIL $case_name: $1"
}

# Reads /proc/PID/stat into proc_name, proc_state and proc_session (no process started: the scans
# below read every process of the machine, and a loaded machine makes a fork per process slow).
read_stat() {
  local line rest
  { read -r line <"/proc/$1/stat"; } 2>/dev/null || return 1
  rest=${line##*) }
  proc_name=${line#*(}
  proc_name=${proc_name%) *}
  local -a fields
  read -r -a fields <<<"$rest"
  proc_state=${fields[0]} proc_session=${fields[3]}
}
# The processes of the session, but its leader once ended (a child of this script not reaped yet).
session_members() {
  local stat pid
  for stat in /proc/[0-9]*/stat; do
    pid=${stat#/proc/}
    pid=${pid%/stat}
    read_stat "$pid" || continue
    [ "$proc_session" = "$1" ] || continue
    [ "$pid" = "$1" ] && [ "$proc_state" = Z ] && continue
    echo "$pid"
  done
}
describe() {
  local pid
  for pid in "$@"; do echo "    $pid $({ tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null | cut -c1-150)"; done
}
# The wine server of the prefix: a wine server whose working folder is the prefix's server folder.
server_folder=$(printf '/tmp/.wine-%s/server-%x-%x' "$(id -u)" "$(stat -c %d "$prefix")" "$(stat -c %i "$prefix")")
prefix_server() {
  local stat pid
  for stat in /proc/[0-9]*/stat; do
    pid=${stat#/proc/}
    pid=${pid%/stat}
    read_stat "$pid" || continue
    [[ "$proc_name" == wineserver* ]] || continue
    [ "$(readlink "/proc/$pid/cwd" 2>/dev/null)" = "$server_folder" ] && echo "$pid"
  done
}
# Waits up to Seconds for a condition (a command); false when the time ran out.
wait_until() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}
leads_session() { read_stat "$run" && [ "$proc_session" = "$run" ]; }
ended() { ! read_stat "$1" || [ "$proc_state" = Z ]; }
session_empty() { [ -z "$(session_members "$session")" ]; }
server_gone() { [ -z "$(prefix_server)" ]; }
# The script waits for the program once it has shown and settled, and says so.
program_settled() { grep -q 'Close the program' "$work/run.log"; }
# The program's main window on the virtual display (the program's own DISPLAY), the script still
# settling its screenshot.
program_shown() {
  local pid display
  pid=$(program_process)
  [ -n "$pid" ] || return 1
  display=$({ tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | sed -n 's/^DISPLAY=//p')
  [ -n "$display" ] && DISPLAY=$display xdotool search --onlyvisible --name 'Inventaire des zones humides' >/dev/null 2>&1
}
build_started() { [ -s "$work/build.pid" ]; }
# The process of the session that runs Wine's loader on the program (not a script naming it).
program_process() {
  local pid
  for pid in $(session_members "$session"); do
    [ "$pid" = "$run" ] && continue
    { tr '\0' '\n' <"/proc/$pid/cmdline"; } 2>/dev/null | head -n 2 | grep -q 'velbor.exe.so$' && echo "$pid" && return
  done
}

# case NAME SIGNAL TARGET WHEN EXPECTED-STATUS: TARGET "run.sh" (the script's own process),
# "program" (the program's), or "build" (the script while its build step runs); WHEN "shown" (the
# program's window on the screen, the script taking its screenshot) or "settled" (the script
# waiting for the program); EXPECTED-STATUS "-" for any.
run_case() {
  case_name=$1
  local signal=$2 target=$3 when=$4 expected=$5
  rm -f "$work/run.log" "$work/build.pid"
  local slow=
  [ "$target" = build ] && slow=$work/build.pid
  # Started as from a terminal or a service manager: SIGINT handled (a command started in the
  # background of a script ignores it, and a shell cannot take back a signal ignored at its start).
  env -u DISPLAY --default-signal=INT PATH="$work/stubs:$PATH" VELBOR_RUN_BUILD_DIR="$work/build-run" \
    SLOW_BUILD="$slow" setsid "$work/root/scripts/run.sh" >"$work/run.log" 2>&1 </dev/null &
  run=$!
  session=$run
  if ! wait_until 10 leads_session; then
    fail "the script is not the leader of its own session"
    kill "$run" 2>/dev/null
    wait "$run"
    return
  fi
  local victim=$run
  if [ "$target" = build ]; then
    if ! wait_until 60 build_started; then
      fail "the build step did not start"
      sed 's/^/    /' "$work/run.log"
    fi
  elif ! wait_until 240 "program_$when"; then
    fail "the program did not show on the virtual display ($when)"
    sed 's/^/    /' "$work/run.log"
  fi
  if [ "$target" = program ]; then
    victim=$(program_process)
    [ -n "$victim" ] || fail "no process of the program in the session"
  fi
  local running
  running=$(session_members "$session" | wc -l)
  [ -n "$victim" ] && kill "-$signal" "$victim"
  local told=$SECONDS
  local status=
  if wait_until 60 ended "$run"; then
    wait "$run"
    status=$?
  else
    fail "the script still runs 60 s after SIG$signal"
  fi
  if [ "$expected" != - ] && [ "$status" != "$expected" ]; then fail "status $status, expected $expected"; fi
  if ! wait_until 30 session_empty; then
    local left
    left=$(session_members "$session")
    fail "$(echo "$left" | wc -w) of the $running processes are left 30 s after SIG$signal:"
    # shellcheck disable=SC2086
    describe $left
    # shellcheck disable=SC2086
    kill -KILL $left 2>/dev/null
  fi
  if ! wait_until 30 server_gone; then
    fail "the prefix's wine server still runs 30 s after SIG$signal"
    WINEPREFIX=$prefix wineserver -k 2>/dev/null
  fi
  [ "$failed" -eq "$failures_before" ] && passed=$((passed + 1))
  echo "$case_name: $running processes, status $status, all ended within $((SECONDS - told)) s"
}

failures_before=0
while read -r name signal target when expected; do
  failures_before=$failed
  run_case "$name" "$signal" "$target" "$when" "$expected"
done <<'CASES'
TERM-while-building TERM build - 143
INT-while-building INT build - 130
TERM-to-the-script TERM run.sh settled 143
INT-to-the-script INT run.sh shown 130
HUP-to-the-script HUP run.sh shown 129
TERM-to-the-program TERM program shown -
CASES

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
