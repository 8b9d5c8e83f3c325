# Shared by play.sh and test.sh: where things are, and how many jobs to build with.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The virtual screen of the test runs. An X server resets when its last client leaves and drops the
# connections that arrive meanwhile: with tests coming and going that would refuse a test its display.
XVFB_SERVER_ARGS="-screen 0 1920x1080x24 -noreset"
# JOBS from the environment sets the build's job count.
JOBS="${JOBS:-$(nproc)}"
# ccache keeps its cache in the user's own folder, so fresh clones on one machine share it.

configure_and_build() {
  local dir="$1"; shift
  cmake -S "$ROOT" -B "$dir" -G "Unix Makefiles" "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}

# production_field SLUG FIELD: one field of the slug's row in productions/productions.txt (1 slug,
# 2 number, 3 scenes, 4 buildable, 5 length in beats, 6 title, 7 chosen beats); nothing when the
# table has no such row.
production_field() {
  awk -F'|' -v slug="$1" -v field="$2" '
    /^#/ || NF < 7 { next }
    { gsub(/^[ \t]+|[ \t]+$/, "", $1) }
    $1 == slug { value = $field; gsub(/^[ \t]+|[ \t]+$/, "", value); print value; exit }
  ' "$ROOT/productions/productions.txt"
}
