#!/usr/bin/env bash
# Tests of the summary that heads a failed test program's output (scripts/failure-summary.sh,
# called by scripts/run-test.sh): it names every failed test, a parameterized and a typed one as
# well as a plain one, and none that passed; a program that ends in the middle of a test is said to
# have ended in it.
#   failure-summary-test.sh PROGRAM
# PROGRAM is the sample of failing tests, scripts/tests/FailingTests.cpp.
set -uo pipefail
program=${1:?program}
scripts=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp)
trap 'rm -f "$out"' EXIT
failures=0
fail() {
  failures=$((failures + 1))
  echo "FAIL ($case_name): $1"
}

# The summary's lines: those between its first line and its end.
summary() {
  sed -n '/^---- summary of the failed run/,/^---- end of the summary ----$/p' "$out"
}

# Runs the program as the test run does; the summary must come first.
run() {
  "$scripts/run-test.sh" "$program" "$@" >"$out" 2>&1
  status=$?
  [ "$status" -ne 0 ] || fail "the run passed"
  head -1 "$out" | grep -q '^---- summary of the failed run' || fail "the output does not start with the summary"
}

case_name="failed tests of each kind"
run
expected=$(printf 'failed: %s\n' Plain.Fails Typed/1.FailsOnChar Values/Parameterized.FailsOnTwo/1 | sort)
named=$(summary | grep '^failed: ' | sort)
if [ "$named" != "$expected" ]; then
  fail "the summary named"
  echo "${named:-    (no test)}" | sed 's/^/    /'
  echo "  instead of"
  echo "$expected" | sed 's/^/    /'
fi
for message in "the plain test's failure" "the parameterized test's failure" "the typed test's failure"; do
  summary | grep -qF "$message" || fail "the summary does not show \"$message\""
done
summary | grep -q '^the program ended during' && fail "a program that ran to its end is said to have ended in a test"

case_name="a program that ends in a test"
VELBOR_END_IN_TEST=1 run --gtest_filter='Plain.*:Ending.*'
named=$(summary | grep -E '^(failed: |the program ended during )')
expected=$(printf 'failed: Plain.Fails\nthe program ended during Ending.Midway')
if [ "$named" != "$expected" ]; then
  fail "the summary said"
  echo "${named:-    (nothing)}" | sed 's/^/    /'
fi

if [ "$failures" -ne 0 ]; then
  echo "---- the last run's output ----"
  cat "$out"
  exit 1
fi
echo "the summary named every failed test"
