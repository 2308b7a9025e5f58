#!/usr/bin/env bash
# Build the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-sanitize/ and run it. A sanitizer report fails the test that caused it, and so this script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" --packages-only
build="$root/build-sanitize"
if [ ! -f "$build/build.ninja" ]; then
  # -O1 with line tables only: quick to build, fast enough to run, and reports name the lines.
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize -DCMAKE_CXX_FLAGS="-O1 -g1" \
    -DCANTILOOM_SANITIZE=ON -DCANTILOOM_WERROR=ON -DCANTILOOM_BENCH=OFF
fi
cmake --build "$build" -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=abort_on_error=0:halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
