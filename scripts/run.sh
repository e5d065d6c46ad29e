#!/usr/bin/env bash
# Builds everything (installing what is missing) and starts the program.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/setup.sh" "$here/build"
program="$here/build/app/tavelin"
if [ -x "$program" ]; then
  exec "$program" "$@"
fi
echo "The build succeeded, but the program is not there yet: only its libraries are built so far."
