#!/usr/bin/env bash
# Builds the benchmarks as users get the program (optimised, no assertions: the build of
# scripts/run.sh) and runs them, each printing its ratios:
#   db_bench and memtable_bench   native, Google Benchmark, repetitions interleaved at random
#   exchange_bench, app_bench     under Wine with a warm wine server, on a virtual display
#   start                          app_bench --start: only the program's start against an empty
#                                  window (VELBOR_BENCH_ROUNDS rounds, 7 by default), and the other
#                                  builds of the program listed in VELBOR_BENCH_OTHERS (host paths)
#   record                         app_bench --record: only the record window on the national-size
#                                  database (VELBOR_BENCH_ROUNDS rounds, 7 by default)
#   report                         app_bench --report: the list of active wetlands against the same
#                                  pages laid out bare, and the detailed sheet, on that database
#   dictionary                     app_bench --dictionary: the communes' CSV export against a bare
#                                  loop writing the same bytes
#   memory                         app_bench --memory: the resident memory once started and idle,
#                                  against the empty window, on the starting and that database
#   hook                           app_bench --hook: a list view that is not the class library's,
#                                  paged down beside a bar manager, with none, and in a bare
#                                  winelib program without the class library (bare_list)
#   import                         app_bench --import: the demonstration set's inventories imported
#                                  from the exchange dialog, "Oui" to the final message, against a
#                                  bare loop inserting the same rows; then exchange_bench --replace:
#                                  a national-size file imported, first into a base without its
#                                  wetlands, then again over bases that hold it as it is, without
#                                  and with the operator's tables and triggers, and over one whose
#                                  history rows and orientations differ (VELBOR_BENCH_ROUNDS
#                                  rounds, 3 by default for this one)
#   rows                           exchange_bench --rows: one wetland of 2,000 to 10,000 history
#                                  rows, one changed in the file, imported over the base that holds
#                                  it against the same file into the base without it, time and
#                                  peak memory (VELBOR_BENCH_ROUNDS rounds, 3 by default for this
#                                  one); fails when a goal is not met
#   bars                           bars_layout_bench: a bar layout read from an ini file (a tool bar
#                                  of 250 to 20,000 links; two bars among the sections of 50,000 and
#                                  200,000 other forms) against a bare read of the same file
#   bench.sh [names...]            (all by default: db memtable exchange app)
# The winelib benchmarks run on a virtual display with a window manager (openbox), as on an
# operator's desktop: without one, Wine waits 2 s each time a top-level window is hidden. The
# builds are batched, or not, as run.sh's (scripts/unity.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/unity.sh"

# Runs a winelib benchmark (its .exe path, then its arguments) in the prefix $prefix, on a virtual
# display of its own under openbox.
run_under_wine() {
  echo "== $(basename "$1" .exe) ${*:2} (load before: $(cut -d' ' -f1-3 /proc/loadavg))"
  "$root/scripts/with-display.sh" --own bash -c '
    source "$1/scripts/wine-env.sh"
    export WINEPREFIX=$2
    openbox >/dev/null 2>&1 &
    wm=$!
    for _ in $(seq 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
      sleep 0.1
    done
    wineserver -p
    status=0
    wine "$3.so" "${@:4}" || status=$?
    wineserver -k
    kill $wm 2>/dev/null || true
    exit $status' bench "$root" "$prefix" "$@"
  echo "   (load after: $(cut -d' ' -f1-3 /proc/loadavg))"
}
build=${VELBOR_RUN_BUILD_DIR:-$root/build-run$unity_suffix}
native=${VELBOR_NATIVE_BUILD_DIR:-$root/build-native$unity_suffix}
jobs=${VELBOR_JOBS:-$(nproc)}
benches=${*:-db memtable exchange app}

"$root/scripts/install-deps.sh"
for bench in $benches; do
  case "$bench" in
    db|memtable)
      cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELBOR_ASSERTIONS=OFF \
        -DVELBOR_UNITY="$unity" >/dev/null
      cmake --build "$native" --parallel "$jobs" --target "${bench}_bench"
      echo "== ${bench}_bench"
      "$native/$bench/${bench}_bench" --benchmark_color=false
      ;;
    exchange|rows|app|start|record|report|dictionary|memory|hook|import|bars)
      cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/WineToolchain.cmake" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELBOR_ASSERTIONS=OFF -DVELBOR_UNITY="$unity" >/dev/null
      target=app_bench
      [ "$bench" = exchange ] || [ "$bench" = rows ] && target=exchange_bench
      targets=$target
      [ "$bench" = import ] && targets="$target exchange_bench"
      # The prefix takes the forms' fonts from the build.
      [ "$bench" = bars ] && target=bars_layout_bench && targets="$target velbor_fonts"
      cmake --build "$build" --parallel "$jobs" --target $targets
      prefix=$build/wine/bench
      "$root/scripts/wine-env.sh" prepare-run "$prefix"
      program=$build/app/bench/app_bench.exe
      [ "$bench" = exchange ] || [ "$bench" = rows ] && program=$build/exchange/exchange_bench/exchange_bench.exe
      [ "$bench" = bars ] && program=$build/bars/windows/bench/bars_layout_bench.exe
      args=()
      [ "$bench" = start ] && args=(--start "${VELBOR_BENCH_ROUNDS:-7}" ${VELBOR_BENCH_OTHERS:-})
      [ "$bench" = bars ] && args=("${VELBOR_BENCH_ROUNDS:-7}")
      [ "$bench" = rows ] && args=(--rows "${VELBOR_BENCH_ROUNDS:-3}")
      case "$bench" in
        record|report|dictionary|memory|hook|import) args=(--"$bench" "${VELBOR_BENCH_ROUNDS:-7}") ;;
      esac
      run_under_wine "$program" "${args[@]}"
      if [ "$bench" = import ]; then
        run_under_wine "$build/exchange/exchange_bench/exchange_bench.exe" --replace "${VELBOR_BENCH_ROUNDS:-3}"
      fi
      ;;
    *)
      echo "bench.sh: unknown benchmark $bench (db, memtable, exchange, rows, app, start, record, report, dictionary, memory, hook, import, bars)" >&2
      exit 2
      ;;
  esac
done
