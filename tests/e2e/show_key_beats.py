"""Draws a production at every beat where one of its tracks has a key, at a small size, with the
capture tool in the working folder: every frame must finish within a time limit. A key is where a
value jumps or a move starts, so a degenerate pose or projection shows there first; a frame that
does not finish is a show that stops dead in front of its audience.

  show_key_beats.py ZORVANE_CAPTURE PRODUCTION WORKING_FOLDER

Exits 77 (skipped) while the working folder has no track files.
"""
import os
import select
import struct
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
ROWS_PER_BEAT = 8
SIZE = "160x90"
# Start-up loads and prepares every asset; on a loaded two-core machine that takes minutes.
STARTUP_LIMIT_S = 900.0
# A frame at this size takes well under a second; a stuck one never ends.
FRAME_LIMIT_S = 120.0
KEY = struct.Struct("<ifb")


def key_rows(path):
    """The rows of a compiled track file's keys: a key count, then row, value and kind per key."""
    with open(path, "rb") as f:
        data = f.read()
    (count,) = struct.unpack_from("<i", data, 0)
    if count < 0 or 4 + count * KEY.size != len(data):
        raise AssertionError("%s: %d keys do not fit its %d bytes" % (path, count, len(data)))
    return [KEY.unpack_from(data, 4 + i * KEY.size)[0] for i in range(count)]


def key_beats(tracks):
    rows = set()
    for name in sorted(os.listdir(tracks)):
        if name.endswith(".track"):
            rows.update(key_rows(os.path.join(tracks, name)))
    return sorted(row / ROWS_PER_BEAT for row in rows if row >= 0)


def read_line(process, limit_s):
    """The next line of the tool's output, or None when none came within the limit."""
    deadline = time.monotonic() + limit_s
    line = b""
    while not line.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([process.stdout], [], [], left)[0]:
            return None
        chunk = os.read(process.stdout.fileno(), 1)
        if not chunk:
            return line.decode() if line else None
        line += chunk
    return line.decode()


def next_picture_line(process, limit_s):
    """The tool's next "beat B: FILE" line, passing over its log lines, or None past the limit."""
    deadline = time.monotonic() + limit_s
    while True:
        line = read_line(process, max(deadline - time.monotonic(), 0.0))
        if line is None or line.startswith("beat "):
            return line


def main():
    capture, production, folder = sys.argv[1], sys.argv[2], sys.argv[3]
    tracks = os.path.join(folder, "data/sync_tracker")
    if not os.path.exists(os.path.join(tracks, "_ActiveScene1st.track")):
        print("skipped: %s has no track files yet" % folder)
        sys.exit(SKIPPED)
    beats = key_beats(tracks)
    if not beats:
        raise AssertionError("the timeline of %s has no keys" % folder)
    print("%d beats with keys, from %g to %g" % (len(beats), beats[0], beats[-1]))

    with tempfile.TemporaryDirectory() as out, tempfile.TemporaryFile() as errors:
        process = subprocess.Popen(
            [capture, "--production", production, "--size", SIZE, "--samples", "1", "--lead-in", "0", "--out", out, *("%g" % b for b in beats)],
            cwd=folder, stdout=subprocess.PIPE, stderr=errors)
        try:
            slowest = (0.0, None)
            previous = time.monotonic()
            for index, beat in enumerate(beats):
                limit = STARTUP_LIMIT_S + FRAME_LIMIT_S if index == 0 else FRAME_LIMIT_S
                line = next_picture_line(process, limit)
                now = time.monotonic()
                if line is None and process.poll() is not None:
                    raise AssertionError("the capture tool ended (%d) before the frame at beat %g" % (process.returncode, beat))
                if line is None:
                    raise AssertionError("the frame at beat %g did not finish within %.0f s" % (beat, limit))
                if not line.startswith("beat %g:" % beat):
                    raise AssertionError("expected the frame at beat %g, the tool said %r" % (beat, line))
                if index > 0 and now - previous > slowest[0]:
                    slowest = (now - previous, beat)
                previous = now
            status = process.wait(timeout=FRAME_LIMIT_S)
        except BaseException:
            process.kill()
            process.wait()
            errors.seek(0)
            sys.stderr.write(errors.read().decode(errors="replace")[-4000:])
            raise
        if status != 0:
            errors.seek(0)
            raise AssertionError("the capture tool failed (%d):\n%s" % (status, errors.read().decode(errors="replace")))
        print("slowest frame: %.1f s at beat %s" % slowest)

if __name__ == "__main__":
    main()
