#!/usr/bin/python3
"""Compiles a production's text timeline into the engine's track files.

  compile_timeline.py --out ROOT --timeline timeline.txt --track-names names.txt --scenes N

Writes ROOT/data/sync_tracker/_<track>.track for every name in the track-name list (one registered
track per line), with the timeline's keys or, for a track the timeline leaves alone, none; older
track files in that folder that name no registered track are removed.

The timeline has one key per line:

    <beat> <track> <value> <interpolation>      e.g.  12.5 cameraEyeX -4 smooth

with the interpolation one of step, linear, smooth, ramp (the key's value moves that way towards
the next key). "#" starts a comment. A line "section <name>" or "section <name> at <beat>" starts
a named section: the beats of its keys count from the section's beat (0 when it gives none), so a
section moves as one piece. Beats are decimals or fractions ("3/8"); a beat is 8 rows, and a key
must fall on a whole row at or after row 0.

Refused, with every fault listed as "file:line: message" and exit code 1, writing nothing: a track
that is not registered, two keys on one row of a track, a scene-selection track ("ActiveScene...")
with a value other than -1 (none) or a whole scene index below the production's scene count or
with an interpolation other than step, and malformed lines.
"""
import argparse
import difflib
import math
import os
import re
import struct
import sys
from fractions import Fraction

ROWS_PER_BEAT = 8
TRACK_FOLDER = "data/sync_tracker/"
MAX_TRACK_PATH = 259
INTERPOLATIONS = {"step": 0, "linear": 1, "smooth": 2, "ramp": 3}
SCENE_TRACK_PREFIX = "ActiveScene"
NO_SCENE = -1
INT32_MAX = 2**31 - 1
FLOAT32_MAX = 3.4028234663852886e38
SECTION_NAME = re.compile(r"^[A-Za-z0-9_.-]+$")


class TimelineError(Exception):
    """Every fault found, each already formatted with its place."""

    def __init__(self, faults):
        super().__init__("\n".join(faults))
        self.faults = faults


def track_file_name(track):
    """The engine's file for a track: the base folder, "_", the name, ".track"."""
    return f"{TRACK_FOLDER}_{track}.track"


def read_track_names(path):
    """The registered track names, in file order; each must be usable as a file name."""
    names, faults, seen = [], [], set()
    with open(path, encoding="utf-8") as stream:
        for number, line in enumerate(stream, 1):
            name = line.strip()
            if not name:
                continue
            place = f"{path}:{number}"
            if any(c in name for c in "/\\\0") or any(c.isspace() for c in name):
                faults.append(f"{place}: track name '{name}' cannot be a file name")
            elif len(track_file_name(name)) > MAX_TRACK_PATH:
                faults.append(f"{place}: track name '{name}' makes a path longer than {MAX_TRACK_PATH} characters")
            elif name in seen:
                faults.append(f"{place}: track '{name}' is listed twice")
            else:
                seen.add(name)
                names.append(name)
    if faults:
        raise TimelineError(faults)
    return names


def parse_beat(text):
    """A beat as an exact fraction, or None when the text is no number."""
    try:
        beat = Fraction(text)
    except (ValueError, ZeroDivisionError):
        return None
    return beat


def float32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def is_scene_track(track):
    return track.startswith(SCENE_TRACK_PREFIX)


def parse_timeline(path, text, registered, scene_count):
    """The keys per track: {track: [(row, value, type)]}, sorted by row. Raises TimelineError."""
    registered_set = set(registered)
    faults = []
    keys = {}  # track -> {row: (value, type, place)}
    sections = {}
    section_name, section_beat = None, Fraction(0)
    for number, raw in enumerate(text.splitlines(), 1):
        place = f"{path}:{number}"
        words = raw.split("#", 1)[0].split()
        if not words:
            continue
        where = f" (section '{section_name}')" if section_name else ""
        if words[0] == "section":
            if len(words) not in (2, 4) or (len(words) == 4 and words[2] != "at"):
                faults.append(f"{place}: a section line reads 'section <name>' or 'section <name> at <beat>'")
                continue
            name = words[1]
            start = parse_beat(words[3]) if len(words) == 4 else Fraction(0)
            if not SECTION_NAME.match(name):
                faults.append(f"{place}: section name '{name}' may hold only letters, digits, '_', '-' and '.'")
            elif name in sections:
                faults.append(f"{place}: section '{name}' was already started at {sections[name]}")
            elif start is None:
                faults.append(f"{place}: section '{name}' starts at '{words[3]}', which is not a beat")
            else:
                sections[name] = place
                section_name, section_beat = name, start
            continue
        if len(words) != 4:
            faults.append(f"{place}: a key reads '<beat> <track> <value> <interpolation>', not '{raw.strip()}'")
            continue
        beat_text, track, value_text, interpolation = words
        local_beat = parse_beat(beat_text)
        if local_beat is None:
            faults.append(f"{place}: '{beat_text}' is not a beat")
            continue
        beat = section_beat + local_beat
        if track not in registered_set:
            close = difflib.get_close_matches(track, registered, n=1)
            hint = f" (did you mean '{close[0]}'?)" if close else ""
            faults.append(f"{place}: unknown track '{track}'{hint}{where}")
            continue
        try:
            value = float(value_text)
        except ValueError:
            faults.append(f"{place}: '{value_text}' is not a value{where}")
            continue
        if not math.isfinite(value) or abs(value) > FLOAT32_MAX:
            faults.append(f"{place}: value {value_text} does not fit a track key{where}")
            continue
        if interpolation not in INTERPOLATIONS:
            faults.append(f"{place}: interpolation '{interpolation}' is none of {', '.join(INTERPOLATIONS)}{where}")
            continue
        rows = beat * ROWS_PER_BEAT
        if rows.denominator != 1:
            faults.append(f"{place}: beat {beat} is {rows} rows, not a whole row (8 rows a beat){where}")
            continue
        row = int(rows)
        if row < 0 or row > INT32_MAX:
            faults.append(f"{place}: beat {beat} lies outside rows 0 to {INT32_MAX}{where}")
            continue
        if is_scene_track(track):
            if value != int(value) or not (value == NO_SCENE or 0 <= value < scene_count):
                faults.append(f"{place}: scene {value_text} on '{track}' is outside the production's "
                              f"{scene_count} scenes (0 to {scene_count - 1}, or -1 for none){where}")
                continue
            if interpolation != "step":
                faults.append(f"{place}: '{track}' selects whole scenes, so its keys are step, not {interpolation}{where}")
                continue
        rows_of_track = keys.setdefault(track, {})
        if row in rows_of_track:
            faults.append(f"{place}: '{track}' already has a key on row {row} (beat {beat}), "
                          f"set at {rows_of_track[row][2]}{where}")
            continue
        rows_of_track[row] = (float32(value), INTERPOLATIONS[interpolation], place)
    if faults:
        raise TimelineError(faults)
    return {track: [(row, v, t) for row, (v, t, _) in sorted(rows.items())] for track, rows in keys.items()}


def encode_track(keys):
    """A track file: the key count, then per key its row, value and type byte, little-endian."""
    data = bytearray(struct.pack("<i", len(keys)))
    for row, value, kind in keys:
        data += struct.pack("<ifb", row, value, kind)
    return bytes(data)


def write_tracks(root, registered, keys):
    folder = os.path.join(root, TRACK_FOLDER)
    os.makedirs(folder, exist_ok=True)
    wanted = {os.path.basename(track_file_name(track)) for track in registered}
    for name in os.listdir(folder):
        if name.startswith("_") and name.endswith(".track") and name not in wanted:
            os.remove(os.path.join(folder, name))
    for track in registered:
        data = encode_track(keys.get(track, []))
        path = os.path.join(root, track_file_name(track))
        # Unchanged files keep their time, so the folders built from them are not copied again.
        if os.path.exists(path):
            with open(path, "rb") as stream:
                if stream.read() == data:
                    continue
        with open(path, "wb") as stream:
            stream.write(data)


def compile_timeline(root, timeline_path, names_path, scene_count):
    registered = read_track_names(names_path)
    with open(timeline_path, encoding="utf-8") as stream:
        text = stream.read()
    keys = parse_timeline(timeline_path, text, registered, scene_count)
    write_tracks(root, registered, keys)
    return registered, keys


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", required=True, help="root folder; track files go to ROOT/" + TRACK_FOLDER)
    parser.add_argument("--timeline", required=True, help="the production's timeline text")
    parser.add_argument("--track-names", required=True, help="the registered track names, one per line")
    parser.add_argument("--scenes", required=True, type=int, help="the number of scenes in the production's list")
    options = parser.parse_args(argv)
    if options.scenes < 1:
        parser.error("--scenes must be at least 1")
    try:
        registered, keys = compile_timeline(options.out, options.timeline, options.track_names, options.scenes)
    except TimelineError as error:
        for fault in error.faults:
            print(fault, file=sys.stderr)
        print(f"{options.timeline}: {len(error.faults)} fault(s); no track files written", file=sys.stderr)
        return 1
    except OSError as error:
        print(f"compile_timeline: {error}", file=sys.stderr)
        return 1
    count = sum(len(k) for k in keys.values())
    print(f"{options.timeline}: {count} keys on {len(keys)} of {len(registered)} tracks")
    return 0


if __name__ == "__main__":
    sys.exit(main())
