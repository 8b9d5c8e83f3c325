#!/usr/bin/python3
"""Runs a content generator twice, each time into a fresh folder, and compares what it wrote.

  check_reproducible.py --script tools/x/make_y.py [--built ROOT] [--expect data/...]... [-- generator arguments]

Fails (exit 1) when the two runs differ in any file or any byte, when the generator fails, or when
it writes other files than the ones expected (each --expect names one data-relative output).
With --built, the build's own run of the generator with the same arguments, into ROOT, stands for
the first run: the generator runs once more, into a fresh folder, and its expected outputs are
compared with the build's.
"""
import argparse
import os
import subprocess
import sys
import tempfile


def written_files(root):
    """Every file below root, as sorted paths relative to it with "/" separators."""
    found = []
    for folder, _, names in os.walk(root):
        for name in names:
            found.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return sorted(found)


def run_generator(script, args, root):
    result = subprocess.run([sys.executable, script, "--out", root] + args,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        raise SystemExit(f"{script} failed with exit code {result.returncode}:\n{result.stdout}")
    return written_files(root)


def first_difference(path_a, path_b):
    """The offset of the first differing byte, or None when both files are equal."""
    with open(path_a, "rb") as a, open(path_b, "rb") as b:
        data_a, data_b = a.read(), b.read()
    if data_a == data_b:
        return None
    for offset, (x, y) in enumerate(zip(data_a, data_b)):
        if x != y:
            return offset
    return min(len(data_a), len(data_b))


def compare(script, args, expected, built=None):
    """The list of problems found; empty when the generator is reproducible."""
    problems = []
    with tempfile.TemporaryDirectory(prefix="zorvane-repro-") as scratch:
        first, second = os.path.join(scratch, "first"), os.path.join(scratch, "second")
        os.mkdir(second)
        if built is None:
            os.mkdir(first)
            files_first = run_generator(script, args, first)
        else:
            first = built
            files_first = sorted(name for name in expected if os.path.isfile(os.path.join(built, name)))
        files_second = run_generator(script, args, second)
        if files_first != files_second:
            problems.append(f"the runs wrote different files: {files_first} and {files_second}")
        if expected is not None and sorted(expected) != files_first:
            problems.append(f"expected the outputs {sorted(expected)}, the generator wrote {files_first}")
        if not files_first:
            problems.append("the generator wrote nothing")
        for name in sorted(set(files_first) & set(files_second)):
            offset = first_difference(os.path.join(first, name), os.path.join(second, name))
            if offset is not None:
                problems.append(f"{name} differs between the runs from byte {offset}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--script", required=True, help="the generator script")
    parser.add_argument("--expect", action="append", help="a data-relative output the generator must write")
    parser.add_argument("--built", help="the root the build generated into with the same arguments")
    parser.add_argument("args", nargs=argparse.REMAINDER, help="arguments for the generator, after --")
    options = parser.parse_args()
    args = options.args[1:] if options.args[:1] == ["--"] else options.args
    if options.built is not None and options.expect is None:
        parser.error("--built needs the outputs to compare (--expect)")
    problems = compare(options.script, args, options.expect, options.built)
    for problem in problems:
        print(f"{options.script}: {problem}", file=sys.stderr)
    if problems:
        return 1
    print(f"{options.script}: two runs wrote the same bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
