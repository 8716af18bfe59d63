#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs each for the given number of seconds (default 60), starting from its seeds in
# fuzz/seeds/<target>/, from those the build made in build-fuzz/fuzz/seeds/<target>/ (the program's
# templates) and from what earlier runs kept in build-fuzz/corpus/<target>/. A finding stops the
# script once the targets running beside it end; its input is left in build-fuzz/findings/.
# VELBOR_FUZZ_TARGETS names a subset.
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/fuzz-build.sh"
build=$fuzz_build
jobs=${VELBOR_JOBS:-$(nproc)}
targets=${VELBOR_FUZZ_TARGETS:-form_text ini_files memtable_filter memtable_load jet_dialect report_expression report_script exchange_import report_template prepared_file picture_bounds}

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja "${fuzz_options[@]}" >/dev/null
programs=()
for target in $targets; do programs+=("fuzz_$target"); done
cmake --build "$build" --parallel "$jobs" --target "${programs[@]}"

export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/findings" "$build/logs"
# The targets run VELBOR_JOBS at a time (each fuzzes on one core), each one's output kept in
# build-fuzz/logs/<target>.log and printed once its turn ends.
fuzz_one() {
  local target=$1 corpus=$build/corpus/$1 max_len=40000
  mkdir -p "$corpus"
  # The longest of the program's templates is 57 kB.
  [ "$target" = report_template ] && max_len=65536
  local options=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len="$max_len" -print_final_stats=1
                 -artifact_prefix="$build/findings/$target-")
  local dict=$root/fuzz/dicts/$target.dict
  [ -f "$dict" ] && options+=(-dict="$dict")
  local seeds=("$root/fuzz/seeds/$target")
  [ -d "$build/fuzz/seeds/$target" ] && seeds+=("$build/fuzz/seeds/$target")
  "$build/fuzz/fuzz_$target" "${options[@]}" "$corpus" "${seeds[@]}"
}
turn=()
pids=()
end_turn() {
  local i failed=()
  for i in "${!turn[@]}"; do
    wait "${pids[$i]}" || failed+=("${turn[$i]}")
    echo "== ${turn[$i]}: ${seconds} s"
    cat "$build/logs/${turn[$i]}.log"
  done
  turn=()
  pids=()
  if ((${#failed[@]})); then
    echo "fuzz.sh: a finding in ${failed[*]} (its input is in $build/findings/)" >&2
    exit 1
  fi
}
for target in $targets; do
  fuzz_one "$target" >"$build/logs/$target.log" 2>&1 &
  turn+=("$target")
  pids+=($!)
  ((${#turn[@]} < jobs)) || end_turn
done
end_turn
