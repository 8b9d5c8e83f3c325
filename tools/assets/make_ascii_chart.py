#!/usr/bin/python3
"""Makes the ASCII renderer's character chart and writes it as a C++ source holding the PNG bytes.

The chart is 640 x 120 pixels of 8 x 12 cells, 80 to a cell row:
  cell rows 0-3  the 256 code page 437 glyphs, white on black (glyph n in cell (n % 80, n // 80));
  cell rows 4-7  the same glyphs inverted, except the space, which stays black;
  cell row 8     the 16 palette swatches; everything else black.

The glyphs come from the misc-fixed 8x13 font of xfonts-base (public domain), top row dropped: in
that font only three glyphs use it. Shades, blocks and box-drawing lines are drawn here instead so
that they reach the cell edges and join their neighbours.

Usage:
  make_ascii_chart.py --cpp OUT.cpp [--png OUT.png]   write the source (and the PNG beside it)
  make_ascii_chart.py --compare FILE.cpp              exit 1 unless FILE.cpp is what --cpp writes
"""

import argparse
import codecs
import gzip
import struct
import sys
import zlib

from PIL import PcfFontFile

FONT = "/usr/share/fonts/X11/misc/8x13.pcf.gz"
CELL_W, CELL_H = 8, 12
COLUMNS = 80
WIDTH, HEIGHT = COLUMNS * CELL_W, 10 * CELL_H

PALETTE = [
    (0, 0, 0), (0, 0, 128), (0, 128, 0), (0, 128, 128),
    (128, 0, 0), (128, 0, 128), (128, 128, 0), (192, 192, 192),
    (128, 128, 128), (0, 0, 255), (0, 255, 0), (0, 255, 255),
    (255, 0, 0), (255, 0, 255), (255, 255, 0), (255, 255, 255),
]
BLACK, WHITE = PALETTE[0], PALETTE[15]

# Code page 437 in Unicode. Python's cp437 codec has control codes below 32 and at 127, where the
# text-mode font shows pictures.
_LOW = ("\u0000\u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640\u266A\u266B\u263C"
        "\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191\u2193\u2192\u2190\u221F\u2194\u25B2\u25BC")
CP437 = _LOW + bytes(range(32, 127)).decode("ascii") + "\u2302" + bytes(range(128, 256)).decode("cp437")
CODEC = "zorvane_cp437_pictures"
BLANK = {0, 32, 255}

# Box drawing: the weight of the arm going up, down, left and right (1 single, 2 double).
BOX_ARMS = {
    179: (1, 1, 0, 0), 180: (1, 1, 1, 0), 181: (1, 1, 2, 0), 182: (2, 2, 1, 0), 183: (0, 2, 1, 0),
    184: (0, 1, 2, 0), 185: (2, 2, 2, 0), 186: (2, 2, 0, 0), 187: (0, 2, 2, 0), 188: (2, 0, 2, 0),
    189: (2, 0, 1, 0), 190: (1, 0, 2, 0), 191: (0, 1, 1, 0), 192: (1, 0, 0, 1), 193: (1, 0, 1, 1),
    194: (0, 1, 1, 1), 195: (1, 1, 0, 1), 196: (0, 0, 1, 1), 197: (1, 1, 1, 1), 198: (1, 1, 0, 2),
    199: (2, 2, 0, 1), 200: (2, 0, 0, 2), 201: (0, 2, 0, 2), 202: (2, 0, 2, 2), 203: (0, 2, 2, 2),
    204: (2, 2, 0, 2), 205: (0, 0, 2, 2), 206: (2, 2, 2, 2), 207: (1, 0, 2, 2), 208: (2, 0, 1, 1),
    209: (0, 1, 2, 2), 210: (0, 2, 1, 1), 211: (2, 0, 0, 1), 212: (1, 0, 0, 2), 213: (0, 1, 0, 2),
    214: (0, 2, 0, 1), 215: (2, 2, 1, 1), 216: (1, 1, 2, 2), 217: (1, 0, 1, 0), 218: (0, 1, 0, 1),
}
# Single lines run through column 3 and row 5; double lines one pixel either side of them.
CX, CY = 3, 5


def register_codec():
    encoding_table = codecs.charmap_build(CP437)

    def search(name):
        if name != CODEC:
            return None
        return codecs.CodecInfo(
            name=CODEC,
            encode=lambda text, errors="strict": codecs.charmap_encode(text, errors, encoding_table),
            decode=lambda data, errors="strict": codecs.charmap_decode(data, errors, CP437))

    codecs.register(search)


def font_glyphs():
    """The 256 glyphs of the font as 12 rows of 8 booleans."""
    register_codec()
    with gzip.open(FONT, "rb") as stream:
        font = PcfFontFile.PcfFontFile(stream, CODEC)
    glyphs = []
    for code in range(256):
        entry = font.glyph[code]
        if entry is None:
            sys.exit(f"{FONT} has no glyph for code {code} ({CP437[code]!r})")
        (advance, _), box, _, image = entry
        if advance != CELL_W or box != (0, -11, 8, 2):
            sys.exit(f"{FONT}: glyph {code} is not an 8 x 13 cell")
        glyphs.append([[image.getpixel((x, y)) != 0 for x in range(CELL_W)] for y in range(1, 13)])
    return glyphs


def drawn(test):
    return [[bool(test(x, y)) for x in range(CELL_W)] for y in range(CELL_H)]


def box_glyph(up, down, left, right):
    vertical_double = 2 in (up, down)
    horizontal_double = 2 in (left, right)
    outer = set()
    inner = set()
    single = set()

    def arm(weight, cells, along_centre):
        if weight == 1:
            single.update(cells(0))
        elif weight == 2:
            outer.update(cells(-1) + cells(0) + cells(1))
            inner.update(along_centre)

    # Each arm runs from its edge to the centre, one pixel further when it meets a double line.
    top_end = CY + (1 if horizontal_double else 0)
    bottom_start = CY - (1 if horizontal_double else 0)
    left_end = CX + (1 if vertical_double else 0)
    right_start = CX - (1 if vertical_double else 0)
    arm(up, lambda d: [(CX + d, y) for y in range(0, top_end + 1)], [(CX, y) for y in range(0, CY + 1)])
    arm(down, lambda d: [(CX + d, y) for y in range(bottom_start, CELL_H)], [(CX, y) for y in range(CY, CELL_H)])
    arm(left, lambda d: [(x, CY + d) for x in range(0, left_end + 1)], [(x, CY) for x in range(0, CX + 1)])
    arm(right, lambda d: [(x, CY + d) for x in range(right_start, CELL_W)], [(x, CY) for x in range(CX, CELL_W)])
    lit = (outer - inner) | single
    return drawn(lambda x, y: (x, y) in lit)


def drawn_glyphs():
    """Glyphs drawn here: shades repeat every 4 x 2 pixels, so neighbouring cells continue them."""
    glyphs = {
        176: drawn(lambda x, y: x % 4 == (0 if y % 2 == 0 else 2)),
        177: drawn(lambda x, y: (x + y) % 2 == 0),
        178: drawn(lambda x, y: x % 4 != (0 if y % 2 == 0 else 2)),
        219: drawn(lambda x, y: True),
        220: drawn(lambda x, y: y >= CELL_H // 2),
        221: drawn(lambda x, y: x < CELL_W // 2),
        222: drawn(lambda x, y: x >= CELL_W // 2),
        223: drawn(lambda x, y: y < CELL_H // 2),
    }
    for code in BLANK:
        glyphs[code] = drawn(lambda x, y: False)
    for code, arms in BOX_ARMS.items():
        glyphs[code] = box_glyph(*arms)
    return glyphs


def chart_pixels():
    glyphs = font_glyphs()
    for code, glyph in drawn_glyphs().items():
        glyphs[code] = glyph
    pixels = [[BLACK] * WIDTH for _ in range(HEIGHT)]

    def fill_cell(column, row, colour_at):
        for y in range(CELL_H):
            for x in range(CELL_W):
                pixels[row * CELL_H + y][column * CELL_W + x] = colour_at(x, y)

    for code, glyph in enumerate(glyphs):
        column, row = code % COLUMNS, code // COLUMNS
        fill_cell(column, row, lambda x, y: WHITE if glyph[y][x] else BLACK)
        if code != 32:
            fill_cell(column, row + 4, lambda x, y: BLACK if glyph[y][x] else WHITE)
    for index, colour in enumerate(PALETTE):
        fill_cell(index, 8, lambda x, y: colour)
    return pixels


def png_bytes(pixels):
    """8-bit RGBA, not interlaced, every row unfiltered, no ancillary chunks: the same bytes every time."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = b"".join(b"\x00" + bytes(c for (r, g, b) in row for c in (r, g, b, 255)) for row in pixels)
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def cpp_source(png):
    lines = [
        "// Generated by tools/assets/make_ascii_chart.py; do not edit.",
        '#include "util/ascii/ascii_chart.h"',
        "",
        f"const size_t ascii_chart_png_size = {len(png)};",
        "const unsigned char ascii_chart_png[] = {",
    ]
    for start in range(0, len(png), 16):
        lines.append("    " + ", ".join(f"0x{b:02x}" for b in png[start:start + 16]) + ",")
    lines.append("};")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cpp", help="write the C++ source here")
    parser.add_argument("--png", help="also write the PNG file here")
    parser.add_argument("--compare", help="check that this file is what --cpp writes")
    args = parser.parse_args()
    if not (args.cpp or args.png or args.compare):
        parser.error("nothing to do")

    png = png_bytes(chart_pixels())
    source = cpp_source(png)
    if args.cpp:
        with open(args.cpp, "w", encoding="ascii") as out:
            out.write(source)
    if args.png:
        with open(args.png, "wb") as out:
            out.write(png)
    if args.compare:
        with open(args.compare, encoding="ascii") as existing:
            if existing.read() != source:
                sys.exit(f"{args.compare} differs from a fresh chart")


if __name__ == "__main__":
    main()
