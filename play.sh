#!/usr/bin/env bash
# Installs what is missing, builds a Release zorvane and the shipped production's working folder,
# (built with it) and plays the production there. Until a packing step exists the folder is played from its loose
# files (data-file mode 0).
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
cd "$ROOT"

scripts/install-deps.sh
configure_and_build build/release -DCMAKE_BUILD_TYPE=Release -DZORVANE_DATA_FILE_MODE=0

workdir="$ROOT/build/productions/p9-go-live"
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
  echo "play.sh: \"Unrecognized production\" means the production's scene classes are not all in the engine yet." >&2
fi
exit $status
