#!/usr/bin/env bash
# Every buildable production through bench/measure_show.sh in one sitting, one after another, as a
# table: start-up less the minimum loading time against its floor, worst frame against the median,
# the capture tool's peak resident memory (GNU time) and the one-minute load average before each
# run. The full output of every run is kept beside the table.
#
#   bench/measure_all_shows.sh [BUILD_DIR] [SIZE] [SAMPLES] [STEP] [OUT_DIR]
#   defaults: build/test 1280x720 16 2 build/measure-all
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
build="${1:-$ROOT/build/test}"
size="${2:-1280x720}"
samples="${3:-16}"
step="${4:-2}"
out="${5:-$ROOT/build/measure-all}"
mkdir -p "$out"

slugs=$(awk -F'|' '/^#/ || NF < 7 { next } { gsub(/[ \t]/, "", $1); gsub(/[ \t]/, "", $4); if ($4 == "yes") print $1 }' \
  "$ROOT/productions/productions.txt")

echo "| production | start-up less min. loading / floor | worst / median frame | peak RSS | load (1 min) |"
echo "|---|---|---|---|---|"
for slug in $slugs; do
  load="$(cut -d' ' -f1 /proc/loadavg)"
  log="$out/$slug.txt"
  /usr/bin/time -v -o "$out/$slug.time" "$ROOT/bench/measure_show.sh" "$slug" "$build" "$size" "$samples" "$step" \
    >"$log" 2>&1 || echo "($slug: measure_show failed, see $log)" >&2
  startup="$(sed -n 's/^start-up less the production.s minimum loading time[^:]*: //p' "$log" | head -n1)"
  floor="$(sed -n 's/^floor: .*; together \([0-9]*\) ms$/\1 ms/p' "$log" | head -n1)"
  ratio="$(sed -n 's/^start-up less the minimum loading time: \([0-9.]*x\) its floor.*/\1/p' "$log" | head -n1)"
  worst="$(sed -n 's/^worst frame: \([0-9.]*x\) the median.*/\1/p' "$log" | head -n1)"
  rss="$(sed -n 's/^[ \t]*Maximum resident set size (kbytes): //p' "$out/$slug.time")"
  echo "| $slug | ${startup:-?} / ${floor:-?} = ${ratio:-?} | ${worst:-?} | ${rss:-?} kB | $load |"
done
