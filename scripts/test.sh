#!/usr/bin/env bash
# Builds everything (installing what is missing) and runs every test.
#   scripts/test.sh            the normal build in build/
#   scripts/test.sh --sanitize the Qt-free libraries with AddressSanitizer and
#                              UndefinedBehaviorSanitizer in build-asan/, built with clang
#                              with the libFuzzer targets beside the tests (scripts/fuzz.sh
#                              runs those)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

if [ "${1:-}" = "--sanitize" ]; then
  build="$here/build-asan"
  # A tree configured with another compiler is configured afresh.
  if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' "$build/CMakeCache.txt"; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
  fi
  # One clang build serves the sanitized tests and the fuzz targets, so the Qt-free
  # libraries are compiled once for both.
  CC=clang CXX=clang++ "$here/scripts/setup.sh" "$build" -DTAVELIN_SANITIZE=ON -DTAVELIN_FUZZ=ON \
    -DTAVELIN_QT=OFF -DTAVELIN_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
  build="$here/build"
  "$here/scripts/setup.sh" "$build"
fi

ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 600
