#!/usr/bin/python3
"""Installs the thin title font: data/common/fonts/GeosansLight.ttf with its licence beside it,
data/common/fonts/GeosansLight-LICENSE.txt.

The font is Quicksand Light from Debian's fonts-quicksand (SIL Open Font License 1.1): a thin,
geometric sans with round strokes, the lightest TrueType face of the geometric sans families Debian
ships. It is copied byte for byte under the name the program opens. The licence file is the
package's copyright file, which holds the full licence text.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from common.installed_font import install_font  # noqa: E402

if __name__ == "__main__":
    install_font(__doc__, "/usr/share/fonts/truetype/quicksand/Quicksand-Light.ttf", "fonts-quicksand", "GeosansLight")
