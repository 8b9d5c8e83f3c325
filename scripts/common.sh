# Shared by play.sh and test.sh: where things are, and how many jobs to build with.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="$(nproc)"
export CCACHE_DIR="${CCACHE_DIR:-$ROOT/.cache/ccache}"

configure_and_build() {
  local dir="$1"; shift
  cmake -S "$ROOT" -B "$dir" -G "Unix Makefiles" "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}
