#!/usr/bin/env bash
# Tests of the messages of the script that runs the program on a virtual display: it tells where
# the screenshot is and how to see the program even when the program's first window is unmapped
# and mapped again while it starts (as the program's main window is on a loaded machine). A
# stand-in shows that window: a small X client named as the program's main window, unmapped and
# mapped again many times, each time visible for an instant only, then left on the screen.
#   headless-run-test.sh WORK
set -uo pipefail
work=${1:?work folder}
source_root=$(cd "$(dirname "$0")/../.." && pwd)
rm -rf "$work"
mkdir -p "$work"

cat >"$work/stand-in.sh" <<'STANDIN'
#!/usr/bin/env bash
# Mapped under a name of its own, then named as the program's main window while unmapped, so
# that it is seen by that name only in the instants it is mapped.
LC_ALL=C xmessage -title stand-in 'stand-in' &
client=$!
trap 'kill $client 2>/dev/null' EXIT
window=
for _ in $(seq 200); do
  window=$(xdotool search --name '^stand-in$' 2>/dev/null | sed -n 1p)
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || exit 1
xdotool windowunmap --sync "$window"
xdotool set_window --name 'Inventaire des zones humides' "$window"
for _ in $(seq 60); do
  xdotool windowmap --sync "$window"
  xdotool windowunmap --sync "$window"
  sleep 0.2
done
xdotool windowmap --sync "$window"
wait $client
STANDIN
chmod +x "$work/stand-in.sh"

status=0
setsid "$source_root/scripts/headless-run.sh" "$work/screen.png" "$work/stand-in.sh" >"$work/run.log" 2>&1 </dev/null &
run=$!
# The messages come once the window stays and has settled: after the stand-in's 60 flickers
# (some 15 s), within a deadline that leaves a loaded machine its time.
deadline=$((SECONDS + 180))
until grep -q 'Close the program' "$work/run.log"; do
  if [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "$run" 2>/dev/null; then
    echo "FAIL: no message 'Close the program' from the script; it printed:"
    sed 's/^/    /' "$work/run.log"
    status=1
    break
  fi
  sleep 0.2
done
if [ "$status" -eq 0 ]; then
  grep -q 'A picture of its screen' "$work/run.log" || { echo "FAIL: no screenshot named"; status=1; }
  [ -s "$work/screen.png" ] || { echo "FAIL: no screenshot written"; status=1; }
fi
# The script's session ended whole: the stand-in, the display and its helpers.
kill -TERM "$run" 2>/dev/null
for _ in $(seq 150); do kill -0 "$run" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$run" 2>/dev/null; then
  echo "FAIL: the script still runs 30 s after SIGTERM"
  status=1
fi
kill -KILL -- "-$run" 2>/dev/null
wait "$run" 2>/dev/null
[ "$status" -eq 0 ] && echo "the script told the operator where to see the program"
exit "$status"
