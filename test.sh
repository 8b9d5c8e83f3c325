#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: all of them under Xvfb, then the tests
# that need no OpenGL once more under AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
cd "$ROOT"

scripts/install-deps.sh

configure_and_build build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo
configure_and_build build/asan -DCMAKE_BUILD_TYPE=Debug -DZORVANE_SANITIZE=ON -DZORVANE_BENCHMARKS=OFF

status=0
echo "== All tests (Xvfb)"
xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --test-dir build/test --output-on-failure -j "$JOBS" || status=1

echo "== Tests without OpenGL under ASan + UBSan"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/asan --output-on-failure -j "$JOBS" -L unit || status=1

exit $status
