#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzzing build briefly, from its seed corpus and with its
# dictionary when the repository has them (fuzz/corpus/<target without _fuzz>/,
# fuzz/<target>.dict).
#   scripts/fuzz.sh [build-dir] [seconds per target]
# The build is the one `scripts/test.sh --sanitize` makes (clang, with the fuzz targets).
# New inputs go to a scratch folder, never into the repository's corpus.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-"$here/build-asan"}
seconds=${2:-10}
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The targets run side by side, one a processor (TV_FUZZ_JOBS), each for its seconds; each
# one's lines are printed when all are done, in order.
jobs=${TV_FUZZ_JOBS:-$(nproc)}
names=()
run_one() {
  local program=$1 name=$2
  local corpus="$scratch/$name"
  mkdir -p "$corpus"
  local seeds="$here/fuzz/corpus/${name%_fuzz}"
  if [ -d "$seeds" ]; then cp -r "$seeds/." "$corpus/"; fi
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1)
  local dict="$here/fuzz/$name.dict"
  # Inputs longer than a target's texts ever are only slow; the design files are archives.
  case "$name" in
    text_import_fuzz) options+=(-max_len=4096) ;;
    design_file_fuzz) options+=(-max_len=8192); dict="$here/fuzz/archive_fuzz.dict" ;;
    design_paste_fuzz) options+=(-max_len=4096); dict="$here/fuzz/archive_fuzz.dict" ;;
    stat_settings_fuzz) options+=(-max_len=1024) ;;
    jpeg_fuzz) options+=(-max_len=8192) ;;
    metafile_svg_fuzz) options+=(-max_len=4096) ;;
    date_phrase_fuzz) options+=(-max_len=256) ;;
    formula_fuzz) options+=(-max_len=512) ;;
    # SQLite files: the seeds are databases of small pages.
    database_file_fuzz) options+=(-max_len=16384) ;;
    odbc_import_fuzz) options+=(-max_len=16384); dict="$here/fuzz/database_file_fuzz.dict" ;;
  esac
  if [ -f "$dict" ]; then options+=(-dict="$dict"); fi
  if "$program" "${options[@]}" "$corpus" > "$scratch/$name.log" 2>&1; then : > "$scratch/$name.ok"; fi
}
for program in "$build"/fuzz/*_fuzz; do
  [ -x "$program" ] && [ -f "$program" ] || continue
  name=$(basename "$program")
  names+=("$name")
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_one "$program" "$name" &
done
wait
if [ ${#names[@]} -eq 0 ]; then
  echo "fuzz: no targets in $build/fuzz"
  exit 1
fi
status=0
for name in "${names[@]}"; do
  echo "== $name (${seconds} s)"
  if [ ! -f "$scratch/$name.ok" ]; then
    status=1
    tail -n 60 "$scratch/$name.log"
    echo "$name: failed"
  else
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$scratch/$name.log" || true
  fi
done
exit $status
