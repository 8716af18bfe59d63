#!/usr/bin/env bash
# Runs a command (the program under Wine) on a virtual display of its own, for machines without
# one: a 1280 x 1024 screen with a small window manager (so the main window is maximised and
# decorated, and dialogs come and go as on an operator's desktop) and a VNC server on the local
# machine to see and use it. Once the program's first window shows and has settled, a screenshot
# of the screen is written and its path printed.
#   headless-run.sh SCREENSHOT command...
# Ends when the command ends; the display, the window manager and the VNC server go with it. Told
# to stop (SIGTERM, SIGINT, SIGHUP), it ends the command first, then the rest. While the command
# runs the script itself only waits, the screenshot and the messages being made beside it: a
# signal reaches a waiting script at once, where a script running a command of its own takes
# SIGINT only if that command was stopped by it too.
set -euo pipefail
screenshot=${1:?screenshot path}
shift

. "$(dirname "$0")/virtual-display.sh"
xvfb='' program='' scratch=''
helpers=()
# Whether the process has ended (gone, or a child not reaped yet).
ended() {
  local line
  { read -r line <"/proc/$1/stat"; } 2>/dev/null || return 0
  line=${line##*) }
  [ "${line%% *}" = Z ]
}
cleanup() {
  local pid
  # The program first, while its display is there to close its windows on; one that has not ended
  # ten seconds after being told to is killed.
  if [ -n "$program" ] && kill "$program" 2>/dev/null; then
    for _ in $(seq 100); do
      ended "$program" && break
      sleep 0.1
    done
    kill -KILL "$program" 2>/dev/null || true
  fi
  for pid in "${helpers[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  [ -z "$scratch" ] || rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

scratch=$(mktemp -d)
if ! start_virtual_display; then
  echo "headless-run.sh: the virtual display did not start" >&2
  exit 1
fi

openbox >/dev/null 2>&1 &
helpers+=($!)

# The VNC server listens on the local machine only; it prints the port it took.
x11vnc -display "$DISPLAY" -localhost -nopw -forever -shared -autoport 5900 -quiet >"$scratch/vnc.log" 2>&1 &
helpers+=($!)

"$@" &
program=$!

# The screen as it shows, as a PPM picture on the standard output. A dump of the whole root window
# is not enough: where a window of the program lies over another one (the first dialog over the
# start-up window, which stays on top), xwd puts the root's black there instead of the window. Each
# shown window of the program is therefore dumped again from the screen at its place (-screen) and
# laid over the dump of the root.
screen_dump() {
  local picture=$scratch/dump.ppm window geometry x y
  xwd -root -silent | xwdtopnm 2>/dev/null >"$picture"
  for window in $(xdotool search --onlyvisible --pid "$program" 2>/dev/null); do
    geometry=$(xwininfo -id "$window" 2>/dev/null) || continue
    x=$(sed -n 's/^ *Absolute upper-left X: *\(-\?[0-9]*\)$/\1/p' <<<"$geometry")
    y=$(sed -n 's/^ *Absolute upper-left Y: *\(-\?[0-9]*\)$/\1/p' <<<"$geometry")
    { [ -n "$x" ] && [ -n "$y" ] && [ "$x" -ge 0 ] && [ "$y" -ge 0 ]; } || continue
    xwd -id "$window" -screen -silent 2>/dev/null | xwdtopnm 2>/dev/null | pnmpaste - "$x" "$y" "$picture" \
      >"$picture.next" 2>/dev/null && mv "$picture.next" "$picture"
  done
  cat "$picture"
}

# Whether the window has been painted: what the screen shows of it is more than one colour (a window
# of the program not painted yet shows all black).
window_painted() {
  local colours
  colours=$(xwd -id "$1" -screen -silent 2>/dev/null | xwdtopnm 2>/dev/null | ppmhist -noheader 2>/dev/null | wc -l)
  [ "$colours" -gt 1 ]
}

# Once the program shows and has settled, the screenshot, and where to see the program.
tell_operator() {
  # Every step below is bounded and best-effort: one that fails (a window gone between two looks,
  # as the program's first window is unmapped and mapped again while it starts) must not end this
  # helper without a word, as errexit would, leaving the operator with no message at all.
  set +e
  local port='' first='' previous=$scratch/previous.ppm current=$scratch/current.ppm
  for _ in $(seq 100); do
    port=$(sed -n 's/^PORT=\([0-9]*\)$/\1/p' "$scratch/vnc.log" | sed -n 1p)
    [ -n "$port" ] && break
    sleep 0.1
  done
  # The program's first window: the main window, or at the first start the question of the
  # operator's name and organisation, which comes before it.
  # The first of the windows named so, kept from the look that found it: looked for again, it may
  # be unmapped for that moment. Every line is read (sed -n 1p), so that xdotool never writes into
  # a closed pipe when two windows match.
  for _ in $(seq 600); do
    first=$(xdotool search --onlyvisible --name 'Inventaire des zones humides|Personnalisation' 2>/dev/null | sed -n 1p)
    [ -n "$first" ] && break
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  if [ -n "$first" ]; then
    # Settled: the first window painted, then two dumps of the screen a moment apart the same (the
    # record window opens and paints after the main window's first paint).
    for _ in $(seq 300); do
      window_painted "$first" && break
      sleep 0.1
    done
    screen_dump >"$previous"
    for _ in $(seq 60); do
      sleep 0.5
      screen_dump >"$current"
      cmp -s "$previous" "$current" && break
      cp "$current" "$previous"
    done
    mkdir -p "$(dirname "$screenshot")"
    pnmtopng <"$current" >"$screenshot" 2>/dev/null
    echo "The program runs on the virtual display $DISPLAY (no display was given)."
    echo "A picture of its screen: $screenshot"
  else
    echo "headless-run.sh: the program showed no window within 60 s" >&2
  fi
  if [ -n "$port" ]; then
    echo "To see and use it, connect a VNC viewer to this machine's port $port (only from this"
    echo "machine, e.g. 'vncviewer localhost::$port', or through 'ssh -L $port:localhost:$port')."
  fi
  echo "Close the program (or press Ctrl+C here) to end it."
}
tell_operator &
helpers+=($!)
wait "$program"
