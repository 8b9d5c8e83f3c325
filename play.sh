#!/usr/bin/env bash
# Installs what is missing, builds a Release zorvane for the packed data file (data-file mode 1)
# and the shipped production's working folder, packs the folder's data.qmk with the production's
# own write mode (the build's pack tool, on a private virtual screen) and plays it there.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
cd "$ROOT"

slug=p9-go-live
scripts/install-deps.sh
configure_and_build build/release -DCMAKE_BUILD_TYPE=Release -DZORVANE_DATA_FILE_MODE=1

if ! grep -qx "$slug" build/release/buildable_productions.txt; then
  echo "play.sh: \"Go Live\" cannot be packed yet: its scene classes are not all in the engine." >&2
  echo "play.sh: it joins the build by its slug \"$slug\" in cmake/buildable_productions.cmake." >&2
  exit 3
fi
cmake --build build/release --target "data_file.$slug" -j "$JOBS"

workdir="$ROOT/build/productions/$slug"
if [[ -z "${DISPLAY:-}" ]]; then
  echo "play.sh: no display (DISPLAY is not set): zorvane needs an X display to show the production." >&2
  echo "play.sh: run it on a desktop, or under a virtual one: xvfb-run -a ./play.sh" >&2
  exit 2
fi

cd "$workdir"
status=0
"$ROOT/build/release/src/zorvane" || status=$?
if [[ $status -ne 0 ]]; then
  echo "play.sh: zorvane ended with an error (exit status $status); its message is above." >&2
fi
exit $status
