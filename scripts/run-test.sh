#!/usr/bin/env bash
# Runs one test program: under Wine for a winelib module (x.exe, built beside x.exe.so),
# directly for a native one.
set -uo pipefail
program=$1
shift
if [ ! -f "$program.so" ]; then
  exec "$program" "$@"
fi
source "$(dirname "$0")/wine-env.sh"
# Wine starts its system processes (services, the desktop) from the first program that needs
# them, and they inherit that program's output. They live as long as the persistent server, so
# they must not hold ctest's pipes: the program writes to files, shown when it ends.
out=$(mktemp)
err=$(mktemp)
wine "$program.so" "$@" >"$out" 2>"$err"
status=$?
# A test program's summary is the verdict: a program whose exit status got lost (windows destroyed
# while the process exits, a crash handled by Wine's debugger have done that) must not pass with
# failed or unfinished tests.
verdict=$status
if [ $status -eq 0 ] && grep -q '^\[==========\] Running' "$out"; then
  if grep -q '^\[  FAILED  \]' "$out" || ! grep -q '^\[  PASSED  \]' "$out"; then verdict=1; fi
fi
# A failed run's summary first: a reader shown only the head of a long log (a CI report) still
# sees which tests failed and how, or in which test the program ended.
[ $verdict -eq 0 ] || "$(dirname "$0")/failure-summary.sh" "$out" "$status"
cat "$out"
cat "$err" >&2
# A program that fails before writing anything (its output still buffered when it was stopped)
# leaves the log empty: say at least how it ended.
if [ $status -ne 0 ] && [ ! -s "$out" ] && [ ! -s "$err" ]; then
  echo "run-test: $(basename "$program") ended with status $status before writing anything" >&2
fi
if [ $verdict -ne $status ]; then
  echo "run-test: failed or unfinished tests, yet the program exited with status 0" >&2
fi
rm -f "$out" "$err"
exit $verdict
