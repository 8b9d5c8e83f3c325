#!/usr/bin/env bash
# Plays a production from its packed data file: ./play.sh [SLUG] (default p9-go-live, "Go Live").
# Installs what is missing, builds in build/release only what playing needs (the production's
# Release program for the packed file, the pack tool and the production's working folder), packs
# the folder's data.qmk with the production's own write mode (on a private virtual screen) and
# plays it there. JOBS sets the build's job count (default: every core).
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
cd "$ROOT"

slug="${1:-p9-go-live}"
title="$(production_field "$slug" 6)"
if [[ -z "$title" ]]; then
  echo "play.sh: no production is called \"$slug\". The productions:" >&2
  awk -F'|' '!/^#/ && NF >= 7 { gsub(/[ \t]+$/, "", $1); gsub(/^[ \t]+|[ \t]+$/, "", $4);
    print "  " $1 ($4 == "yes" ? "" : "  (not buildable yet)") }' productions/productions.txt >&2
  exit 3
fi
if [[ "$(production_field "$slug" 4)" != "yes" ]]; then
  echo "play.sh: \"$title\" ($slug) cannot be played yet: its scene classes are not all in the engine." >&2
  echo "play.sh: it joins the build as buildable in productions/productions.txt." >&2
  exit 3
fi

scripts/install-deps.sh
cmake -S "$ROOT" -B build/release -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release -DZORVANE_DATA_FILE_MODE=1 \
  -DZORVANE_BENCHMARKS=OFF >/dev/null
cmake --build build/release --target "zorvane-$slug" "data_file.$slug" -j "$JOBS"

workdir="$ROOT/build/productions/$slug"
if [[ -z "${DISPLAY:-}" ]]; then
  echo "play.sh: no display (DISPLAY is not set): zorvane needs an X display to show the production." >&2
  echo "play.sh: run it on a desktop, or under a virtual one: xvfb-run -a ./play.sh $slug" >&2
  exit 2
fi

cd "$workdir"
status=0
"$ROOT/build/release/src/zorvane-$slug" || status=$?
# The program says itself why it stopped, where it can (a display it cannot open, a file it cannot
# read, loading stopped on request); a signal that kills it leaves no word of its own.
if [[ $status -gt 128 ]]; then
  echo "play.sh: zorvane-$slug was ended by signal $(kill -l "$status")." >&2
elif [[ $status -ne 0 ]]; then
  echo "play.sh: zorvane-$slug ended with exit status $status." >&2
fi
exit $status
