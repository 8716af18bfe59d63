#!/usr/bin/env bash
# Summarises a failed test program's output (googletest's): the tests that failed, each failure's
# first lines, and, for a program that ended in the middle of a test (a crash, a kill), that test.
#   failure-summary.sh OUTPUT STATUS
set -uo pipefail
out=${1:?output} status=${2:?status}
echo "---- summary of the failed run (status $status); the whole output follows ----"
awk '
  /^\[ RUN      \] / { running = $4; printing = 0; next }
  /^\[       OK \] / || /^\[  FAILED  \] / {
    if ($0 ~ /^\[  FAILED  \] [^ ]+ \(/ && !($4 in failed)) { failed[$4] = 1; names[++count] = $4 }
    running = ""; printing = 0; next
  }
  /: Failure$/ { shown = 0; printing = 1 }
  printing && shown < 8 && lines < 60 { print "  " $0; ++shown; ++lines }
  END {
    for (i = 1; i <= count && i <= 30; ++i) print "failed: " names[i]
    if (running != "") print "the program ended during " running
  }
' "$out"
echo "---- end of the summary ----"
