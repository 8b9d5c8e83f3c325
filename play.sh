#!/usr/bin/env bash
# Installs what is missing, builds a Release zorvane, and plays the shipped production in its
# working folder.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
cd "$ROOT"

scripts/install-deps.sh
configure_and_build build/release -DCMAKE_BUILD_TYPE=Release

workdir="$ROOT/build/productions/p9-go-live"
mkdir -p "$workdir"
cd "$workdir"
exec "$ROOT/build/release/src/zorvane"
