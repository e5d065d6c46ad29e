#!/usr/bin/env bash
# Builds everything (installing what is missing) and runs every test.
#   scripts/test.sh            the normal build in build/
#   scripts/test.sh --sanitize every library, the window layers' too, with AddressSanitizer
#                              and UndefinedBehaviorSanitizer in build-asan/, built with
#                              clang with the libFuzzer targets beside the tests
#                              (scripts/fuzz.sh runs those); then the cases of what threads
#                              share with ThreadSanitizer in build-tsan/
# The sanitized run takes every case of every library: the Qt-free libraries' one process a
# case, the window layers' one process a test program, or a few side by side for a program
# of many sources (ctest label window_program, cmake/window_share.sh). With
# TV_SANITIZE_SHARDS=n (1 by default) it runs one share of the cases, chosen by the commit
# (every n-th Qt-free case, and every n-th case of each window program by GoogleTest's
# sharding), so that n successive commits go through them all; TV_SANITIZE_SHARD picks one
# (1 to n). The regular run takes every case, the window programs whole too.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

if [ "${1:-}" = "--sanitize" ]; then
  build="$here/build-asan"
  # A tree configured with another compiler is configured afresh.
  if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' "$build/CMakeCache.txt"; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
  fi
  # One clang build serves the sanitized tests of every library and the fuzz targets, so
  # the Qt-free libraries are compiled once for both.
  CC=clang CXX=clang++ "$here/scripts/setup.sh" "$build" -DTAVELIN_SANITIZE=ON -DTAVELIN_FUZZ=ON \
    -DTAVELIN_QT=ON -DTAVELIN_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
  (
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export LSAN_OPTIONS=suppressions=$here/scripts/lsan-suppressions.txt:print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    # With TV_SANITIZE_SHARDS=n a run takes one share of the cases, chosen by the commit:
    # every n-th Qt-free case (ctest's stride) and every n-th case of each window program.
    shards=${TV_SANITIZE_SHARDS:-1}
    if [ -n "${TV_SANITIZE_SHARD:-}" ]; then
      shard=$TV_SANITIZE_SHARD
    else
      commit=$(git -C "$here" rev-parse --short=8 HEAD 2>/dev/null || echo 0)
      shard=$(( (16#${commit:0:8} % shards) + 1 ))
    fi
    if [ "$shards" -gt 1 ]; then
      echo "sanitized tests: share $shard of $shards"
    fi
    # The generated walk of every built-in as a member evaluates some hundred thousand
    # formulas over fresh documents: the regular build runs it; in this Debug build with
    # the sanitizers its archive half outlasts the whole run's budget.
    ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 900 -E 'MemberBuiltins' -LE window \
      -I "$shard,,$shards"
    # A window test program's start under the sanitizers costs more than most of its cases:
    # one process a program runs them all in a fraction of the time one process a case
    # takes.
    # cmake/window_share.sh hands each program's process its cases of the share.
    export TV_WINDOW_SHARES=$shards TV_WINDOW_SHARE_INDEX=$((shard - 1))
    ctest --test-dir "$build" -j "$jobs" --output-on-failure -L window_program
  )
  # ThreadSanitizer over the cases of what threads share (a column copy read on one
  # thread while its original changes on another, the background save): one program
  # in a build of its own, which compiles only what that program needs.
  tsan="$here/build-tsan"
  launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  CC=clang CXX=clang++ cmake -S "$here" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVELIN_TSAN=ON \
    -DTAVELIN_QT=OFF -DTAVELIN_BENCH=OFF -DTAVELIN_UNITY="${TAVELIN_UNITY:-ON}" "${launcher[@]}" >/dev/null
  cmake --build "$tsan" --target thread_tests
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "$tsan/document/thread_tests" --gtest_brief=1
else
  build="$here/build"
  "$here/scripts/setup.sh" "$build"
  # The window programs run whole (label window_program), not one process a case.
  ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 600 -LE '^window$'
fi
