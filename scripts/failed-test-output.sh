#!/usr/bin/env bash
# failed-test-output.sh LOG NAME...: what each named test wrote in the ctest run that LOG (a copy of
# that run's Testing/Temporary/LastTest.log) records, its last 80 lines each. A test that fails only
# sometimes passes when run again, so this is the one record of why it failed.
set -euo pipefail
log=$1; shift
for name in "$@"; do
  echo "-- What $name wrote when it failed"
  awk -v name="$name" '
    $0 ~ /^[0-9]+\/[0-9]+ Testing: / && substr($0, index($0, ": ") + 2) == name { inside = 1 }
    inside { print }
    inside && index($0, "\"" name "\" end time:") == 1 { exit }
  ' "$log" | tail -n 80
done
