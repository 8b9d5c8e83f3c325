#!/usr/bin/python3
"""Renders a score again into a temporary folder and compares every output byte for byte with the
files the build generated.

Usage: music_rebuild_matches.py SOURCE_DIR GENERATED_ROOT SCORE OUTPUT...
"""
import filecmp
import subprocess
import sys
import tempfile
from pathlib import Path


def main():
    source, generated, score, *outputs = sys.argv[1:]
    with tempfile.TemporaryDirectory(prefix="zorvane-music-") as again:
        subprocess.run(["/usr/bin/python3", str(Path(source) / "tools/music/make_music.py"), "--out", again,
                        "--score", str(Path(source) / score)], check=True, cwd=source)
        differ = [o for o in outputs if not filecmp.cmp(Path(generated) / o, Path(again) / o, shallow=False)]
    for output in differ:
        print(f"{output}: the rebuild differs from {Path(generated) / output}")
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
