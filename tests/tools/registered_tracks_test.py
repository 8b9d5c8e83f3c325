#!/usr/bin/python3
"""A production's working folder holds exactly the track files of the tracks its code registers.

  registered_tracks_test.py TOOL PRODUCTION FOLDER

Runs the production (a build of tools/production) in FOLDER as a sync-tracker client of a stand-in
editor: its shut-down saves every registered track through the engine's own track writer. Those
files, the names the tool lists and the folder's track files must be one set, and every file in
the folder must be a well-formed track file.
"""
import os
import struct
import subprocess
import sys
import tempfile

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RUN_HIDDEN = os.path.join(SOURCE, "tools", "production", "run_hidden.py")
TRACK_FOLDER = os.path.join("data", "sync_tracker")


def track_keys(path):
    """The keys of a track file, or None when it is not one: a count, then 9 bytes per key in
    ascending row order with a type from 0 to 3."""
    with open(path, "rb") as stream:
        data = stream.read()
    if len(data) < 4:
        return None
    (count,) = struct.unpack_from("<i", data)
    if count < 0 or len(data) != 4 + 9 * count:
        return None
    keys = [struct.unpack_from("<ifb", data, 4 + 9 * k) for k in range(count)]
    rows = [row for row, _, _ in keys]
    if rows != sorted(set(rows)) or any(kind not in range(4) for _, _, kind in keys):
        return None
    return keys


def difference(what, expected, found):
    lines = []
    if expected - found:
        lines.append(f"{what} lacks: {', '.join(sorted(expected - found))}")
    if found - expected:
        lines.append(f"{what} has more: {', '.join(sorted(found - expected))}")
    return lines


def main(tool, production, folder):
    with tempfile.TemporaryDirectory(prefix="zorvane-tracks-") as scratch:
        names_path = os.path.join(scratch, "names.txt")
        saved = os.path.join(scratch, "saved")
        command = [tool, "track-names", "--production", production, "--out", names_path, "--save-dir", saved]
        if not os.environ.get("DISPLAY"):
            command = [sys.executable, RUN_HIDDEN, "--"] + command
        run = subprocess.run(command, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                             timeout=240)
        if run.returncode != 0:
            print(run.stdout)
            print(f"the production did not run to its end (exit code {run.returncode})")
            return 1
        with open(names_path, encoding="utf-8") as stream:
            names = [line.strip() for line in stream if line.strip()]
        registered = {f"_{name}.track" for name in names}
        saved_files = set(os.listdir(os.path.join(saved, TRACK_FOLDER)))
        folder_files = set(os.listdir(os.path.join(folder, TRACK_FOLDER)))

    faults = []
    if len(registered) != len(names) or not names:
        faults.append(f"the tool listed {len(names)} names, {len(registered)} distinct")
    faults += difference("the tracks the shut-down saved", registered, saved_files)
    faults += difference(f"the working folder {folder}", registered, folder_files)
    for name in sorted(folder_files & registered):
        if track_keys(os.path.join(folder, TRACK_FOLDER, name)) is None:
            faults.append(f"{name} in the working folder is not a track file")
    for fault in faults:
        print(fault)
    if not faults:
        print(f"{len(names)} registered tracks, each with its file")
    return 1 if faults else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
