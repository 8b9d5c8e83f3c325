#!/usr/bin/python3
"""Runs a content generator twice into two fresh folders and exits 1 unless both runs wrote the
same files with the same bytes.

Usage: generator_reproducible.py SCRIPT [ARGS...]
"""
import filecmp
import os
import subprocess
import sys
import tempfile


def files_below(root):
    return sorted(os.path.relpath(os.path.join(folder, name), root)
                  for folder, _, names in os.walk(root) for name in names)


def main():
    script, args = sys.argv[1], sys.argv[2:]
    with tempfile.TemporaryDirectory() as first, tempfile.TemporaryDirectory() as second:
        for root in (first, second):
            subprocess.run([sys.executable, script, "--out", root, *args], check=True)
        written = files_below(first)
        if not written:
            sys.exit(f"{script} wrote nothing")
        if written != files_below(second):
            sys.exit(f"{script} wrote different files: {written} / {files_below(second)}")
        differing = [name for name in written
                     if not filecmp.cmp(os.path.join(first, name), os.path.join(second, name), shallow=False)]
        if differing:
            sys.exit(f"{script} is not reproducible: {differing}")
        print(f"{script}: {len(written)} files, byte-identical")


if __name__ == "__main__":
    main()
