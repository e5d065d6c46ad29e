#!/usr/bin/env bash
# Runs every benchmark program of a build once, briefly, and prints their figures.
#   scripts/bench.sh [build-dir] [benchmark options...]
# For figures worth reporting, run a program alone on a quiet machine, e.g.
#   build/bench/bench_rows --benchmark_repetitions=3
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-"$here/build"}
shift || true
# The comparison with SQLite works on this many rows in the brief pass (1,000,000 when
# run alone).
export TV_BENCH_ROWS=${TV_BENCH_ROWS:-100000}
status=0
for program in "$build"/bench/bench_*; do
  [ -x "$program" ] && [ -f "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" --benchmark_min_time=0.01 "$@" || status=1
done
exit $status
