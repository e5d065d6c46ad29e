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
# The brief pass only shows that every program runs and what it prints, so the programs
# run side by side, one a processor, each printing when all are done; the figures of a
# program that shared the machine are rough.
jobs=${TV_BENCH_JOBS:-$(nproc)}
out=$(mktemp -d "${TMPDIR:-/tmp}/tavelin-bench.XXXXXX")
trap 'rm -rf "$out"' EXIT
programs=()
for program in "$build"/bench/bench_*; do
  [ -x "$program" ] && [ -f "$program" ] && programs+=("$program")
done
run_one() {
  local program=$1 log=$2
  shift 2
  if "$program" --benchmark_min_time=0.01 "$@" >"$log" 2>&1; then : >"$log.ok"; fi
}
i=0
for program in "${programs[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_one "$program" "$out/$i" "$@" &
  i=$((i + 1))
done
wait
status=0
i=0
for program in "${programs[@]}"; do
  echo "== $(basename "$program")"
  cat "$out/$i"
  [ -f "$out/$i.ok" ] || { echo "== $(basename "$program") failed"; status=1; }
  i=$((i + 1))
done
exit $status
