# Shared by play.sh and test.sh: where things are, and how many jobs to build with.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="$(nproc)"
# ccache keeps its cache in the user's own folder, so fresh clones on one machine share it.

configure_and_build() {
  local dir="$1"; shift
  cmake -S "$ROOT" -B "$dir" -G "Unix Makefiles" "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}
