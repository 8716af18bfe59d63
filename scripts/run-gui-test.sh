#!/usr/bin/env bash
# Runs one GUI test program in a Wine prefix and on an X display of its own, so that GUI test
# programs run side by side without seeing each other's windows, focus, clipboard or settings:
#   run-gui-test.sh [--window-manager] [--part I/N] TEMPLATE PREFIX program [arguments]
# PREFIX is made afresh as a copy of the prepared TEMPLATE (scripts/wine-env.sh prepare-template);
# its wine server and its display (Xvfb: the screen the tests are written for, 1280 x 1024, 24 bits,
# 96 dots per inch) are stopped when the program ends, however it ends. Meanwhile the display's
# process number is kept in PREFIX.display, for `wine-env.sh stop` after an interrupted run.
# With --window-manager the program's windows are the display's own, managed by openbox, as on an
# operator's desktop (the run's screenshot, the VNC session), instead of living in Wine's virtual
# desktop: what the keyboard and the activation do there once a window goes is the window
# manager's part.
# With --part I/N the program runs the Ith of N shares of its tests (googletest's sharding), so that
# the N parts of one long program run side by side, each in its own PREFIX. Its tests write their
# database and files beside the program: each part runs a link to it in a folder of its own,
# PREFIX.program/ (outside the prefix, where the file dialogs would not go), whose screenshots go
# to the program's own folder, as the whole program's do.
set -uo pipefail
scripts=$(cd "$(dirname "$0")" && pwd)
window_manager=false
if [ "${1:-}" = --window-manager ]; then
  window_manager=true
  shift
fi
part=
if [ "${1:-}" = --part ]; then
  part=${2:?part I/N}
  shift 2
fi
template=${1:?template} prefix=${2:?prefix}
shift 2
"$scripts/wine-env.sh" clone "$template" "$prefix" || exit 1
export WINEPREFIX=$prefix
if [ -n "$part" ]; then
  program=${1:?program}
  shift
  folder=$prefix.program
  rm -rf "$folder"
  mkdir -p "$folder" "$(dirname "$program")/screenshots"
  ln -s "$(cd "$(dirname "$program")" && pwd)/screenshots" "$folder/screenshots"
  for file in "$program" "$program.so"; do
    [ -e "$file" ] || continue
    ln -f "$file" "$folder/" 2>/dev/null || cp "$file" "$folder/" || exit 1
  done
  set -- "$folder/$(basename "$program")" "$@"
  export GTEST_TOTAL_SHARDS=${part#*/} GTEST_SHARD_INDEX=$((${part%/*} - 1))
fi
if $window_manager; then
  # No virtual desktop: the line that names one goes from the copy's settings, read by the wine
  # server when it starts (none runs for this prefix yet).
  sed -i '/^\[Software\\\\Wine\\\\Explorer\] /,/^$/{/^"Desktop"=/d}' "$prefix/user.reg"
  if grep -q '^"Desktop"="Default"' "$prefix/user.reg"; then
    echo "run-gui-test.sh: the virtual desktop is still set in $prefix/user.reg" >&2
    exit 1
  fi
fi

. "$scripts/virtual-display.sh"
xvfb=
cleanup() {
  # The server first: its programs must not outlive it on a display that goes.
  "$scripts/wine-env.sh" stop "$prefix"
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
  fi
  rm -f "$prefix.display"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP
# Whether the window manager, just started, says on the root window that it manages the display,
# waited for with a generous deadline: a window the program shows before is never made active, and
# every key typed to it is lost. False as soon as it has ended.
window_manager_took_display() {
  for _ in $(seq 1200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    kill -0 "$wm" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
# The display, then the window manager on it. A window manager that could not open the display
# just reported (seen once in many runs started side by side) is given a display afresh, twice.
wm=
for attempt in 1 2 3; do
  if ! start_virtual_display; then
    echo "run-gui-test.sh: the display did not start" >&2
    exit 1
  fi
  echo "$xvfb" >"$prefix.display"
  $window_manager || break
  # Its messages kept beside the prefix, told when it fails.
  openbox >"$prefix.openbox.log" 2>&1 &
  wm=$!
  trap 'kill $wm 2>/dev/null; cleanup' EXIT
  window_manager_took_display && break
  if kill -0 "$wm" 2>/dev/null || [ $attempt -eq 3 ]; then
    echo "run-gui-test.sh: the window manager did not take the display within 120 s; it said:" >&2
    cat "$prefix.openbox.log" >&2
    exit 1
  fi
  echo "run-gui-test.sh: the window manager could not use display $DISPLAY (it said: $(cat "$prefix.openbox.log")); a new display" >&2
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
done
"$scripts/run-test.sh" "$@"
status=$?
# A window manager gone during the run leaves the program's windows inactive and its keys lost:
# said, with what it said.
if $window_manager && ! kill -0 "$wm" 2>/dev/null; then
  echo "run-gui-test.sh: the window manager ended during the run; it said:" >&2
  cat "$prefix.openbox.log" >&2
fi
exit $status
