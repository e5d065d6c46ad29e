#!/usr/bin/env bash
# window_share.sh <part> <parts> <program> [args...]
# Runs one part of a window test program's cases in one process (see tv_add_test), in the
# regular run and under the sanitizers. scripts/test.sh --sanitize chooses which share of
# every program's cases a run takes (TV_WINDOW_SHARES, TV_WINDOW_SHARE_INDEX from 0; all
# of them by default); a long program is run as `parts` processes side by side, which
# between them take that share.
set -euo pipefail
part=$1
parts=$2
shift 2
shares=${TV_WINDOW_SHARES:-1}
share=${TV_WINDOW_SHARE_INDEX:-0}
# GoogleTest runs case i where i % total == index: over the parts these are the cases
# with i % shares == share, the run's share.
export GTEST_TOTAL_SHARDS=$((shares * parts)) GTEST_SHARD_INDEX=$((share + shares * part))
exec "$@"
