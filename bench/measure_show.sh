#!/usr/bin/env bash
# Times "Go Live" as the shipped program plays it: start-up to the first show frame beside the
# start-up's irreducible work (from the packed file), then a run through the whole show (a frame
# every STEP beats, each presented and finished), reporting the median and worst frame time and
# their ratio. Software OpenGL (llvmpipe) with 8 threads under Xvfb unless the environment says
# otherwise; the driver's shader cache is off unless MESA_SHADER_CACHE_DISABLE says otherwise, so
# that every run times a first start.
#
#   bench/measure_show.sh [BUILD_DIR] [SIZE] [SAMPLES] [STEP]   defaults: build/test 1280x720 16 2
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$ROOT/build/test}"
size="${2:-1280x720}"
samples="${3:-16}"
step="${4:-2}"
folder="${ZORVANE_SHOW_FOLDER:-$ROOT/build/productions/p9-go-live}"
capture="$(cd "$build" && pwd)/tools/capture/zorvane_capture"

# The shipped program reads the packed file; the loose files serve until one is built.
packed=()
[[ -f "$folder/data.qmk" ]] && packed=(--packed --floor)

export LIBGL_ALWAYS_SOFTWARE="${LIBGL_ALWAYS_SOFTWARE:-1}"
export GALLIUM_DRIVER="${GALLIUM_DRIVER:-llvmpipe}"
export LP_NUM_THREADS="${LP_NUM_THREADS:-8}"
export MESA_SHADER_CACHE_DISABLE="${MESA_SHADER_CACHE_DISABLE:-true}"
echo "measure_show: $folder, ${packed[*]:-loose files}, LP_NUM_THREADS=$LP_NUM_THREADS"
cd "$folder"
run=("$capture" "${packed[@]}" --size "$size" --samples "$samples" --timing 0 388 "$step")
if [[ -n "${DISPLAY:-}" ]]; then
  "${run[@]}"
else
  xvfb-run -a -s "-screen 0 1920x1080x24" "${run[@]}"
fi
