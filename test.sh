#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: all of them under Xvfb, then the tests
# that need no OpenGL once more under AddressSanitizer + UndefinedBehaviorSanitizer, and the
# program's start-up cases on its sanitized build. The fuzz targets of the file readers run side
# by side under libFuzzer for a minute first.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
cd "$ROOT"

scripts/install-deps.sh

configure_and_build build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The sanitized tree takes the generated content of the first one: same sources, same bytes. It
# builds only what its runs below use: the unit tests and the tests' own program.
cmake -S "$ROOT" -B build/asan -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Debug -DZORVANE_SANITIZE=ON \
  -DZORVANE_BENCHMARKS=OFF -DZORVANE_GENERATED_ROOT="$ROOT/build/test/generated-content" >/dev/null
cmake --build build/asan -j "$JOBS" --target zorvane_unit_tests zorvane_test_production
cmake -S tests/fuzz -B build/fuzz -G "Unix Makefiles" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/fuzz -j "$JOBS"

status=0
failures=()
reruns=()
# After a failed ctest run in a tree: remember which tests failed, to name them at the end, show what
# they wrote and run them once more there. The run's logs are kept, as the tree's next ctest run
# overwrites them. A second argument holds the sanitizer options the stage ran with, for the rerun:
# without them a sanitized case is judged by other rules the second time.
note_failed_tests() {
  local dir=$1 options=${2:-} kept="$1/Testing/failed-run-${#reruns[@]}"
  status=1
  cp "$dir/Testing/Temporary/LastTest.log" "$kept.log"
  cp "$dir/Testing/Temporary/LastTestsFailed.log" "$kept.failed"
  failures+=("$dir: $(cut -d: -f2- "$kept.failed" | paste -sd ',' | sed 's/,/, /g')")
  reruns+=("$dir $kept $options")
}

echo "== Fuzzing the file readers for 60 s, side by side"
# New inputs go to build/fuzz/corpus/<target>; the committed seeds stay as they are.
fuzz_targets=(data_read track_file sync_command midi_read als_read gltf_read)
# The glTF loader's seeds are the validator corpus that its tests load.
declare -A fuzz_seeds=([gltf_read]=tests/data/gltf_validator)
fuzz_pids=()
for target in "${fuzz_targets[@]}"; do
  mkdir -p "build/fuzz/corpus/$target"
  build/fuzz/${target}_fuzz -max_total_time=60 -timeout=10 -print_final_stats=1 -artifact_prefix=build/fuzz/$target- \
    "build/fuzz/corpus/$target" "${fuzz_seeds[$target]:-tests/fuzz/corpus/$target}" >"build/fuzz/${target}_fuzz.log" 2>&1 &
  fuzz_pids+=($!)
done
for i in "${!fuzz_targets[@]}"; do
  target=${fuzz_targets[$i]}
  if wait "${fuzz_pids[$i]}"; then
    echo "$target: $(grep -E "^Done [0-9]+ runs" "build/fuzz/${target}_fuzz.log")"
  else
    tail -n 60 "build/fuzz/${target}_fuzz.log"
    failures+=("Fuzzing $target found a fault; the input is in build/fuzz/ ($target-crash-*, -leak-*, -timeout-*, -oom-*)")
    echo "${failures[-1]}"
    status=1
  fi
done

echo "== All tests (Xvfb)"
xvfb-run -a -s "$XVFB_SERVER_ARGS" \
  ctest --test-dir build/test --output-on-failure -j "$JOBS" || note_failed_tests build/test

echo "== Tests without OpenGL under ASan + UBSan"
unit_sanitizers="ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1"
env $unit_sanitizers \
  ctest --test-dir build/asan --output-on-failure -j "$JOBS" -L unit || note_failed_tests build/asan "$unit_sanitizers"

echo "== The program's start-up and shut-down under ASan + UBSan (Xvfb)"
# The end-to-end start-up cases run the sanitized program itself, through every way a run ends;
# the harness fails a case on any sanitizer report, whatever the exit code. Leaks are checked by
# the unit run above, not here: the leak checker stops every thread of the process at exit, and
# with the driver's and the desktop libraries' threads still winding down its tracer can crash.
startup_sanitizers="ASAN_OPTIONS=detect_leaks=0:halt_on_error=1:exitcode=86 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
env $startup_sanitizers xvfb-run -a -s "$XVFB_SERVER_ARGS" \
  ctest --test-dir build/asan --output-on-failure -L e2e -R '^e2e\.startup\.' || note_failed_tests build/asan "$startup_sanitizers"

if [ "$status" -ne 0 ]; then
  # A long run's log is often read from its end only: say there what failed, and run each failed
  # test once more with its output, which also tells a fault from one that shows only sometimes
  # (the run fails either way).
  echo "== What failed"
  for line in "${failures[@]}"; do echo "$line"; done
  for rerun in "${reruns[@]}"; do
    read -r dir kept options <<<"$rerun"
    mapfile -t names < <(cut -d: -f2- "$kept.failed")
    scripts/failed-test-output.sh "$kept.log" "${names[@]}"
    echo "-- Once more in $dir"
    env $options xvfb-run -a -s "$XVFB_SERVER_ARGS" ctest --test-dir "$dir" --output-on-failure \
      -I "0,0,0,$(cut -d: -f1 "$kept.failed" | paste -sd ',')" || true
  done
fi

exit $status
