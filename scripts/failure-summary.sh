#!/usr/bin/env bash
# Summarises a failed test program's output (googletest's): the tests that failed, each failure's
# first lines, and, for a program that ended in the middle of a test (a crash, a kill), that test.
#   failure-summary.sh OUTPUT STATUS
# Every failed test is named, each on a line "failed: NAME" (scripts/test-repeat.sh counts them).
set -uo pipefail
out=${1:?output} status=${2:?status}
echo "---- summary of the failed run (status $status); the whole output follows ----"
# googletest ends each test with "[       OK ] NAME (N ms)" or "[  FAILED  ] NAME (N ms)"; after the
# name of a parameterized or typed test comes ", where GetParam() = ..." or ", where TypeParam =
# ...". The list that closes the run names the failed tests again, without the time.
awk '
  /^\[ RUN      \] / { running = $4; printing = 0; next }
  /^\[       OK \] / || /^\[  FAILED  \] / {
    name = $4
    sub(/,$/, "", name)
    if ($0 ~ /^\[  FAILED  \] / && $0 ~ / \([0-9]+ ms\)$/ && !(name in failed)) {
      failed[name] = 1
      names[++count] = name
    }
    running = ""; printing = 0; next
  }
  /: Failure$/ { shown = 0; printing = 1 }
  printing && shown < 8 && lines < 60 { print "  " $0; ++shown; ++lines }
  END {
    for (i = 1; i <= count; ++i) print "failed: " names[i]
    if (running != "") print "the program ended during " running
  }
' "$out"
echo "---- end of the summary ----"
