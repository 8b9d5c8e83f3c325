#!/usr/bin/python3
"""Installs the greeting wheels' letter font: data/common/fonts/Impact.ttf with its licence beside it,
data/common/fonts/Impact-LICENSE.txt.

The font is Bebas Neue Bold from Debian's fonts-bebas-neue (SIL Open Font License 1.1): a tall, condensed
all-capitals sans that fills a square letter cell and stays readable on a turning box. It covers every
character the wheels carry (digits, capitals and - = + / ^ * ! . : ? \\). It is copied byte for byte under
the name the program opens; FreeType reads its OpenType outlines whatever the file is called. The package's
copyright file holds the full licence.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from common.installed_font import install_font  # noqa: E402

if __name__ == "__main__":
    install_font(__doc__, "/usr/share/fonts/opentype/bebas-neue/BebasNeue-Bold.otf", "fonts-bebas-neue", "Impact")
