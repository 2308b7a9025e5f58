#!/usr/bin/env bash
# Build the Debian package: a Release build for /usr in build-package/, then `cpack -G DEB`.
# Prints the path of the .deb it made.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" --packages-only >&2
build="$root/build-package"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCANTILOOM_TESTS=OFF -DCANTILOOM_BENCH=OFF >&2
cmake --build "$build" -j "$(nproc)" >&2
(cd "$build" && cpack -G DEB >&2)
ls "$build"/cantiloom_*.deb
