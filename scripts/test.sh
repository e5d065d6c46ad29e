#!/usr/bin/env bash
# Builds everything (installing what is missing) and runs every test.
#   scripts/test.sh            the normal build in build/
#   scripts/test.sh --sanitize the Qt-free libraries with AddressSanitizer and
#                              UndefinedBehaviorSanitizer in build-asan/
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

if [ "${1:-}" = "--sanitize" ]; then
  build="$here/build-asan"
  "$here/scripts/setup.sh" "$build" -DTAVELIN_SANITIZE=ON -DTAVELIN_QT=OFF -DTAVELIN_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
  build="$here/build"
  "$here/scripts/setup.sh" "$build"
fi

ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 600
