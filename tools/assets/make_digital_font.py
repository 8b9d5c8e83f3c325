#!/usr/bin/python3
"""Installs the typewriter's font: data/common/fonts/digital-7__mono_.ttf with its licence beside it,
data/common/fonts/digital-7__mono_-LICENSE.txt.

The font is DSEG14 Classic Regular from Debian's fonts-dseg (SIL Open Font License 1.1): a
fourteen-segment display face, so it has real letters where a seven-segment face has only digits.
Letters and digits share one advance, which keeps the typed lines in even columns. Small letters
draw as the capitals, '!' is the blank cell of the display, and the space, ':' and '.' are narrow or
fall onto the cell before them. It is copied byte for byte under the name the program opens. The
package's copyright file holds the full licence.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from common.installed_font import install_font  # noqa: E402

if __name__ == "__main__":
    install_font(__doc__, "/usr/share/fonts/truetype/dseg/DSEG14Classic-Regular.ttf", "fonts-dseg",
                 "digital-7__mono_")
