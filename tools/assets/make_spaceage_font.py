#!/usr/bin/python3
"""Installs the title font: data/common/fonts/spaceage.ttf with its licence beside it,
data/common/fonts/spaceage-LICENSE.txt.

The font is Ferrite Core DX Medium from Debian's fonts-ferrite-core (SIL Open Font License 1.1): a wide,
squared display face with a space-age look. Debian ships it as OpenType with PostScript outlines;
FreeType reads the file by its contents, so it is copied byte for byte under the name the program
opens. The licence file is the package's copyright file, which holds the full licence text.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from common.generator_cli import output_path, parse_out_root  # noqa: E402

FONT = "/usr/share/fonts/opentype/ferrite-core/FerriteCoreDX-Medium.otf"
LICENCE = "/usr/share/doc/fonts-ferrite-core/copyright"
OUTPUTS = {FONT: "data/common/fonts/spaceage.ttf", LICENCE: "data/common/fonts/spaceage-LICENSE.txt"}


def main():
    args = parse_out_root(__doc__)
    for source, target in OUTPUTS.items():
        if not os.path.isfile(source):
            sys.exit(f"{source} is missing: install fonts-ferrite-core (scripts/install-deps.sh)")
        with open(source, "rb") as stream:
            data = stream.read()
        with open(output_path(args.out, target), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
