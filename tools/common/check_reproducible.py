#!/usr/bin/python3
"""Runs a content generator twice at once, into two fresh folders, and checks that both runs wrote the same files
with the same bytes.

Usage: check_reproducible.py SCRIPT [ARGS...]   (runs "/usr/bin/python3 SCRIPT --out FOLDER ARGS...")
Exits 1 when a run fails, writes nothing, or the two folders differ.
"""
import filecmp
import os
import subprocess
import sys
import tempfile


def written_files(root):
    found = []
    for folder, _, files in os.walk(root):
        for name in files:
            found.append(os.path.relpath(os.path.join(folder, name), root))
    return sorted(found)


def run_both(script, args, roots):
    """Runs the generator into both folders side by side; returns the files each run wrote."""
    commands = [["/usr/bin/python3", script, "--out", root] + args for root in roots]
    processes = [subprocess.Popen(command) for command in commands]
    for command, process in zip(commands, processes):
        if process.wait() != 0:
            sys.exit(f"{' '.join(command)} failed with exit code {process.returncode}")
    return [written_files(root) for root in roots]


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    script, args = sys.argv[1], sys.argv[2:]
    with tempfile.TemporaryDirectory() as first, tempfile.TemporaryDirectory() as second:
        files, again = run_both(script, args, (first, second))
        if not files:
            sys.exit(f"{script} wrote no file")
        if files != again:
            sys.exit(f"{script} wrote different files: {sorted(set(files) ^ set(again))}")
        differing = [f for f in files if not filecmp.cmp(os.path.join(first, f), os.path.join(second, f), shallow=False)]
        if differing:
            sys.exit(f"{script} wrote different bytes in: {', '.join(differing)}")
        print(f"{script}: {len(files)} files, identical in both runs")


if __name__ == "__main__":
    main()
