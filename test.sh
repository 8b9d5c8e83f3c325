#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: all of them under Xvfb, then the tests
# that need no OpenGL once more under AddressSanitizer + UndefinedBehaviorSanitizer. The readers of
# untrusted input (packed data file, track files, editor commands) run under libFuzzer for a minute first.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
cd "$ROOT"

scripts/install-deps.sh

configure_and_build build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo
configure_and_build build/asan -DCMAKE_BUILD_TYPE=Debug -DZORVANE_SANITIZE=ON -DZORVANE_BENCHMARKS=OFF
cmake -S tests/fuzz -B build/fuzz -G "Unix Makefiles" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/fuzz -j "$JOBS"

status=0
# Each fuzz target runs for 60 s from its committed seeds; the three run side by side. New inputs go
# to build/fuzz/corpus/<target>; the committed seeds stay as they are.
run_fuzz() {
  local name="$1"
  mkdir -p "build/fuzz/corpus/$name"
  "build/fuzz/${name}_fuzz" -max_total_time=60 -timeout=10 -print_final_stats=1 -artifact_prefix="build/fuzz/$name-" \
    "build/fuzz/corpus/$name" "tests/fuzz/corpus/$name" >"build/fuzz/${name}_fuzz.log" 2>&1
}
declare -A fuzz_jobs=()
declare -A fuzz_titles=(
  [data_read]="the packed data file reader"
  [track_file]="the track-file reader"
  [sync_command]="the editor command parser"
)
echo "== Fuzzing ${fuzz_titles[data_read]}, ${fuzz_titles[track_file]} and ${fuzz_titles[sync_command]} for 60 s"
for name in data_read track_file sync_command; do
  run_fuzz "$name" &
  fuzz_jobs[$name]=$!
done
for name in data_read track_file sync_command; do
  if wait "${fuzz_jobs[$name]}"; then
    echo "$name: $(grep -E "^Done [0-9]+ runs" "build/fuzz/${name}_fuzz.log")"
  else
    tail -n 60 "build/fuzz/${name}_fuzz.log"
    echo "Fuzzing ${fuzz_titles[$name]} found a fault; the input is in build/fuzz/ ($name-crash-*, -leak-*, -timeout-*, -oom-*)"
    status=1
  fi
done

echo "== All tests (Xvfb)"
xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --test-dir build/test --output-on-failure -j "$JOBS" || status=1

echo "== Tests without OpenGL under ASan + UBSan"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/asan --output-on-failure -j "$JOBS" -L unit || status=1

exit $status
