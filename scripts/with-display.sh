#!/usr/bin/env bash
# Runs a command with an X display: the one in DISPLAY, or an Xvfb display started for it.
#   with-display.sh [--own] command...
# With --own, always a display of its own: the screen the tests are written for (1280 x 1024,
# 24 bits, 96 dots per inch), whatever display the user has, and nobody's pointer on it.
set -euo pipefail
own=false
if [ "${1:-}" = --own ]; then
  own=true
  shift
fi
if [ -n "${DISPLAY:-}" ] && ! $own; then
  exec "$@"
fi
. "$(dirname "$0")/virtual-display.sh"
xvfb=
trap '[ -z "$xvfb" ] || kill $xvfb 2>/dev/null || true' EXIT
if ! start_virtual_display; then
  echo "with-display.sh: the virtual display did not start" >&2
  exit 1
fi
"$@"
