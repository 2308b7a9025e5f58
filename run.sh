#!/usr/bin/env bash
# Set up, build and start Cantiloom. Arguments go to the program (for example: info FILE.cbk).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh" >&2
exec "$root/build/cantiloom" "$@"
