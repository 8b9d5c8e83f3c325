#!/usr/bin/python3
"""Assembles a production's working folder: DEST/data/ as the engine reads it.

  assemble_working_folder.py --dest build/productions/<slug> --manifest FILE [--tracks ROOT | --keep-tracks]

The manifest has one file a line, "<layer>\\t<data-relative path>\\t<source file>", with the layers
"shared" (the repo's data/), "own" (the production's data/, which may replace a shared file) and
"generated" (a generator's output). --tracks names a folder whose data/ holds the compiled track
files. A generated file or a track file that collides with any other is refused: two sources for
one path is a mistake, not a choice.

Files already in place with the same size and time are left alone; files below DEST/data/ that no
source names any more are removed. Nothing outside DEST/data/ is touched (the packed data file).
--keep-tracks leaves the track files in place: the folder's assets are assembled first, so that
the production can run there and name its tracks, and the compiled track files join afterwards.
"""
import argparse
import os
import shutil
import sys

REPLACEABLE = {"shared"}
ORDER = ("shared", "own", "generated", "tracks")
TRACK_FOLDER = "data/sync_tracker/"


def read_manifest(path):
    entries = []
    with open(path, encoding="utf-8") as stream:
        for number, line in enumerate(stream, 1):
            line = line.rstrip("\n")
            if not line:
                continue
            parts = line.split("\t")
            if len(parts) != 3 or parts[0] not in ORDER[:3]:
                raise SystemExit(f"{path}:{number}: not '<layer>\\t<data path>\\t<source>': {line!r}")
            entries.append(tuple(parts))
    return entries


def track_entries(root):
    data = os.path.join(root, "data")
    entries = []
    for folder, _, names in os.walk(data):
        for name in names:
            source = os.path.join(folder, name)
            entries.append(("tracks", os.path.relpath(source, root).replace(os.sep, "/"), source))
    return entries


def plan(entries):
    """{data path: source}, refusing collisions that no layer rule allows."""
    chosen, layer_of, faults = {}, {}, []
    for layer in ORDER:
        for entry_layer, relative, source in entries:
            if entry_layer != layer:
                continue
            if not relative.startswith("data/") or ".." in relative.split("/"):
                faults.append(f"{source}: '{relative}' is not a path below data/")
                continue
            if relative in chosen:
                earlier = layer_of[relative]
                if not (layer == "own" and earlier in REPLACEABLE):
                    faults.append(f"{relative} comes from {chosen[relative]} ({earlier}) and from {source} ({layer})")
                    continue
            chosen[relative] = source
            layer_of[relative] = layer
    if faults:
        raise SystemExit("\n".join(faults))
    return chosen


def same_file(source, target):
    if not os.path.isfile(target):
        return False
    a, b = os.stat(source), os.stat(target)
    return a.st_size == b.st_size and a.st_mtime_ns == b.st_mtime_ns


def assemble(dest, chosen, keep_tracks=False):
    """Copies what changed and removes what went (track files stay with keep_tracks); returns
    (copied, removed) counts."""
    copied = removed = 0
    for relative, source in sorted(chosen.items()):
        target = os.path.join(dest, relative)
        if same_file(source, target):
            continue
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy2(source, target)
        copied += 1
    data = os.path.join(dest, "data")
    for folder, subfolders, names in os.walk(data, topdown=False):
        for name in names:
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, dest).replace(os.sep, "/")
            if keep_tracks and relative.startswith(TRACK_FOLDER):
                continue
            if relative not in chosen:
                os.remove(path)
                removed += 1
        if folder != data and not os.listdir(folder):
            os.rmdir(folder)
    return copied, removed


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--dest", required=True, help="the working folder")
    parser.add_argument("--manifest", required=True, help="the committed and generated files")
    tracks = parser.add_mutually_exclusive_group()
    tracks.add_argument("--tracks", help="a folder whose data/ holds the compiled track files")
    tracks.add_argument("--keep-tracks", action="store_true", help="leave the track files in place")
    options = parser.parse_args()
    entries = read_manifest(options.manifest)
    if options.tracks:
        entries += track_entries(options.tracks)
    missing = [source for _, _, source in entries if not os.path.isfile(source)]
    if missing:
        raise SystemExit("missing sources:\n" + "\n".join(missing))
    chosen = plan(entries)
    os.makedirs(os.path.join(options.dest, "data"), exist_ok=True)
    copied, removed = assemble(options.dest, chosen, options.keep_tracks)
    print(f"{options.dest}: {len(chosen)} files, {copied} copied, {removed} removed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
