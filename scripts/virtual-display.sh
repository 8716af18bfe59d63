# Sourced by the scripts that need an X display of their own.
# start_virtual_display: starts Xvfb with the screen the tests and screenshots are written for
# (1280 x 1024, 24 bits, 96 dots per inch, no network), on the first free display number, which
# Xvfb itself chooses and reports; sets `xvfb` to its process and exports DISPLAY. Returns 1 when
# the display did not start.
# The programs on it get X resources (the screen's resolution) as those of a desktop session do:
# with none at all, Xlib looks for the resource files again at every lookup, and Wine's display
# driver looks two up each time a font is chosen for drawing.
start_virtual_display() {
  local fifo number=
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 4 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 4>"$fifo" >/dev/null 2>&1 &
  xvfb=$!
  read -r number <"$fifo" || true
  rm -f "$fifo"
  [ -n "$number" ] || return 1
  export DISPLAY=":$number"
  export XENVIRONMENT
  XENVIRONMENT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/display-resources
}
