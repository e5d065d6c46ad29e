#!/usr/bin/env bash
# Builds everything (installing what is missing) and starts the compact tool.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/setup.sh" "$here/build"
exec "$here/build/compact/sorvent" "$@"
