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
from common.installed_font import install_font  # noqa: E402

if __name__ == "__main__":
    install_font(__doc__, "/usr/share/fonts/opentype/ferrite-core/FerriteCoreDX-Medium.otf", "fonts-ferrite-core", "spaceage")
