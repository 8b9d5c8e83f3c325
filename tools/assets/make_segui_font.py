#!/usr/bin/python3
"""Installs the caption font: data/common/fonts/SegUIVar.ttf with its licence beside it,
data/common/fonts/SegUIVar-LICENSE.txt.

The font is Open Sans Regular from Debian's fonts-open-sans (Apache License 2.0): a clean humanist
sans drawn for screens, open and even at every size. It is copied byte for byte under the name the
program opens. The package's copyright file names the licence without its text, so the licence file
is that copyright file followed by the full Apache License 2.0.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from common.installed_font import install_font  # noqa: E402

if __name__ == "__main__":
    install_font(__doc__, "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf", "fonts-open-sans", "SegUIVar",
                 common_licence="Apache-2.0")
