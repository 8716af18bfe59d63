#!/usr/bin/env bash
# Builds the native configuration with AddressSanitizer and UndefinedBehaviorSanitizer and runs its
# tests (core, db, memtable, the report script interpreter, the template and prepared-file
# readers, the exchange operations), with each compiler of VELBOR_SANITIZE_COMPILERS (default
# "g++ clang++": the two initialise static data in different orders). Any sanitizer report fails the test that caused it. Extra arguments go to ctest.
# With clang++ it is the fuzz targets' build (scripts/fuzz-build.sh: the same sanitizers, with the
# fuzzer's coverage instrumentation added), which it builds whole. With --build-only first it builds
# and runs nothing (.ci/run builds so beside the tests).
set -euo pipefail
build_only=false
if [ "${1:-}" = --build-only ]; then
  build_only=true
  shift
fi
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${VELBOR_JOBS:-$(nproc)}
compilers=${VELBOR_SANITIZE_COMPILERS:-g++ clang++}
. "$root/scripts/unity.sh"

"$root/scripts/install-deps.sh"
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for compiler in $compilers; do
  name=$(basename "$compiler")
  [ "$name" = g++ ] && name=gcc
  if [ "$name" = clang++ ]; then
    . "$root/scripts/fuzz-build.sh"
    build=$fuzz_build
    options=("${fuzz_options[@]}")
  else
    build=$root/build-sanitize-${name%++}$unity_suffix
    options=(-DCMAKE_CXX_COMPILER="$compiler" -DVELBOR_SANITIZE=ON -DVELBOR_UNITY="$unity")
  fi
  echo "== sanitizers with $compiler ($build)"
  cmake -S "$root" -B "$build" -G Ninja "${options[@]}" >/dev/null
  cmake --build "$build" --parallel "$jobs"
  $build_only && continue
  (cd "$build" && ctest --output-on-failure --parallel "$jobs" "$@")
done
