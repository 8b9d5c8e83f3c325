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
from common.installed_font import install_font  # noqa: E402

if __name__ == "__main__":
    install_font(__doc__, "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", "fonts-liberation2", "arial")
