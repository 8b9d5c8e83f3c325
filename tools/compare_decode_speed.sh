#!/usr/bin/env bash
# Decode speed of the audio layer next to ffmpeg on the same three-minute MP3 and Ogg files:
# builds the benchmarks (Release), makes the files in /tmp, runs both, prints the ratios.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
DIR=/tmp/zorvane_audio_bench
BUILD="$ROOT/build/bench"

cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target zorvane_bench >/dev/null
[ -f "$DIR/music_3min.mp3" ] && [ -f "$DIR/music_3min.ogg" ] || /usr/bin/python3 "$ROOT/tools/make_test_tones.py" --long "$DIR"

"$BUILD/bench/zorvane_bench" --benchmark_filter='Decode' --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_format=json >"$DIR/ours.json"

for ext in mp3 ogg; do
  hyperfine --style none --warmup 1 --runs 7 --export-json "$DIR/ffmpeg_$ext.json" \
    "ffmpeg -v error -nostdin -i $DIR/music_3min.$ext -f null -" >/dev/null
done

/usr/bin/python3 - "$DIR" <<'PY'
import json, sys
d = sys.argv[1]
ours = {b["run_name"].split("/")[0]: b["real_time"] for b in json.load(open(f"{d}/ours.json"))["benchmarks"]
        if b.get("aggregate_name") == "median"}
for ext, name in (("mp3", "BM_DecodeMp3ThreeMinutes"), ("ogg", "BM_DecodeOggThreeMinutes")):
    ffmpeg_ms = json.load(open(f"{d}/ffmpeg_{ext}.json"))["results"][0]["median"] * 1000.0
    ours_ms = ours[name]
    print(f"{ext}: ours {ours_ms:.1f} ms, ffmpeg -f null {ffmpeg_ms:.1f} ms, ours/ffmpeg = {ours_ms / ffmpeg_ms:.2f}")
PY
