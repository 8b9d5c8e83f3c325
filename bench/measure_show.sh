#!/usr/bin/env bash
# Times a production as its program plays it: start-up to the first show frame beside the
# start-up's irreducible work (from the packed file), also less the production's own minimum
# loading time (the loading hold it asks for, which no start-up can shorten), then a run through the whole show (a frame
# every STEP beats, each presented and finished), reporting the median and worst frame time and
# their ratio. Software OpenGL (llvmpipe) with 8 threads under Xvfb unless the environment says
# otherwise; the driver's shader cache is off unless MESA_SHADER_CACHE_DISABLE says otherwise, so
# that every run times a first start.
#
#   bench/measure_show.sh [SLUG] [BUILD_DIR] [SIZE] [SAMPLES] [STEP]
#   defaults: p9-go-live build/test 1280x720 16 2; the show's length comes from productions.txt
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
slug="${1:-p9-go-live}"
build="${2:-$ROOT/build/test}"
size="${3:-1280x720}"
samples="${4:-16}"
step="${5:-2}"
number="$(production_field "$slug" 2)"
beats="$(production_field "$slug" 5)"
if [[ -z "$number" || "$(production_field "$slug" 4)" != "yes" ]]; then
  echo "measure_show: \"$slug\" is not a buildable production of productions/productions.txt" >&2
  exit 2
fi
folder="${ZORVANE_SHOW_FOLDER:-$ROOT/build/productions/$slug}"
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
run=("$capture" --production "$number" "${packed[@]}" --size "$size" --samples "$samples"
     --timing 0 "$beats" "$step")
if [[ -n "${DISPLAY:-}" ]]; then
  "${run[@]}"
else
  xvfb-run -a -s "$XVFB_SERVER_ARGS" "${run[@]}"
fi
