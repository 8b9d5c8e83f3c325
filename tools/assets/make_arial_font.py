#!/usr/bin/python3
"""Installs the label font: data/common/fonts/arial.ttf with its licence beside it,
data/common/fonts/arial-LICENSE.txt.

The font is Liberation Sans Regular from Debian's fonts-liberation2 (SIL Open Font License 1.1),
a free face with the same advance widths as Arial, so labels take the room they were laid out for.
It is copied byte for byte under the name the program opens. The licence file is the package's
copyright file, which holds the full licence text.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from common.generator_cli import output_path, parse_out_root  # noqa: E402

FONT = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"
LICENCE = "/usr/share/doc/fonts-liberation2/copyright"
OUTPUTS = {FONT: "data/common/fonts/arial.ttf", LICENCE: "data/common/fonts/arial-LICENSE.txt"}


def main():
    args = parse_out_root(__doc__)
    for source, target in OUTPUTS.items():
        if not os.path.isfile(source):
            sys.exit(f"{source} is missing: install fonts-liberation2 (scripts/install-deps.sh)")
        with open(source, "rb") as stream:
            data = stream.read()
        with open(output_path(args.out, target), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
