#!/usr/bin/python3
"""Makes the two raw colour-index pictures of the QXSTrain scene's ASCII act:

data/scenes/qxs20/textbigsprite/quells.raw    256 x 256, the roto-zoomer's tile: a chequer of two
                                              128-pixel squares, each holding the Quelmark recycling
                                              mark (three arrows chasing round a triangle)
data/scenes/qxs20/textbigsprite/quelmark.raw  300 x 80, the word QUELMARK in big block letters that
                                              scroll over the tile; index 0 around them is transparent

One byte a pixel, row after row, top row first, no header. The files number their 16 colours with
red in bit 0 and blue in bit 2, the ASCII palette the other way round, so every palette colour chosen
here is written with those two bits swapped (the loaders swap them back).
"""
import os
import sys

import numpy
from PIL import Image, ImageDraw

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from common.generator_cli import output_path, parse_out_root  # noqa: E402

TILE_PATH = "data/scenes/qxs20/textbigsprite/quells.raw"
SPRITE_PATH = "data/scenes/qxs20/textbigsprite/quelmark.raw"

# Palette colours by name (the ASCII renderer's numbering).
DARK_BLUE, DARK_GREEN, DARK_RED, DARK_MAGENTA = 1, 2, 4, 5
GREEN, CYAN, RED, YELLOW, WHITE = 10, 11, 12, 14, 15

TILE_SIDE = 256
SQUARE = TILE_SIDE // 2
# Each chequer square: (background, arrows). Bright arrows on a dark ground of the same hue: far out,
# where a cell covers many texels, the arrows blur into the square's hue instead of into noise.
SQUARES = ((DARK_GREEN, GREEN), (DARK_BLUE, CYAN))

SPRITE_WIDTH, SPRITE_HEIGHT = 300, 80
# The letters on a 5 x 7 grid; one grid step is 6 pixels across and 5 down, since a cell of the
# ASCII screen is half again as tall as it is wide.
LETTERS = {
    "Q": (".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"),
    "U": ("#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."),
    "E": ("#####", "#....", "#....", "####.", "#....", "#....", "#####"),
    "L": ("#....", "#....", "#....", "#....", "#....", "#....", "#####"),
    "M": ("#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"),
    "A": (".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"),
    "R": ("####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"),
    "K": ("#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"),
}
WORD = "QUELMARK"
STEP_X, STEP_Y = 6, 5
LETTER_PITCH = 36
# Top to bottom, one colour per grid row: white-hot tops cooling through yellow to red.
LETTER_BANDS = (WHITE, YELLOW, YELLOW, YELLOW, RED, RED, DARK_RED)
# A colour the tile never uses, so the word keeps its edge over either square.
OUTLINE = DARK_MAGENTA
OUTLINE_WIDTH = 2


def file_index(colour):
    """The file's number of a palette colour: bits 0 and 2 swapped."""
    return (colour & 0b1010) | ((colour & 1) << 2) | ((colour >> 2) & 1)


def to_file_bytes(picture):
    table = numpy.array([file_index(c) for c in range(16)], dtype=numpy.uint8)
    return table[picture].tobytes()


def dilate(mask, radius):
    """Grows a mask by radius pixels (a square neighbourhood)."""
    grown = mask.copy()
    padded = numpy.pad(mask, radius)
    for dy in range(2 * radius + 1):
        for dx in range(2 * radius + 1):
            grown |= padded[dy:dy + mask.shape[0], dx:dx + mask.shape[1]]
    return grown


def recycling_mark(side):
    """The mark on a side x side square: three bent arrows chasing clockwise round a triangle, drawn
    four times larger and scaled back down to clean edges."""
    scale = 4
    canvas = Image.new("L", (side * scale, side * scale))
    draw = ImageDraw.Draw(canvas)
    centre = numpy.array([side / 2, side / 2 + side * 0.06]) * scale
    radius = side * 0.38 * scale
    # Corners from the top, clockwise on screen (y grows downward).
    corners = [centre + radius * numpy.array([numpy.sin(a), -numpy.cos(a)])
               for a in (0.0, 2 * numpy.pi / 3, 4 * numpy.pi / 3)]
    band = side * 0.12 * scale
    head_width, head_length = side * 0.23 * scale, side * 0.15 * scale

    def along(start, end, fraction):
        return start + (end - start) * fraction

    for k in range(3):
        before, corner, after = corners[k - 1], corners[k], corners[(k + 1) % 3]
        tail = along(before, corner, 0.68)
        neck = along(corner, after, 0.32)
        tip = neck + (after - corner) / numpy.linalg.norm(after - corner) * head_length
        draw.line([tuple(tail), tuple(corner), tuple(neck)], fill=255, width=int(band), joint="curve")
        across = numpy.array([-(after - corner)[1], (after - corner)[0]]) / numpy.linalg.norm(after - corner)
        draw.polygon([tuple(neck + across * head_width / 2), tuple(tip), tuple(neck - across * head_width / 2)],
                     fill=255)
    coverage = numpy.asarray(canvas, dtype=numpy.float64).reshape(side, scale, side, scale).mean(axis=(1, 3))
    return coverage >= 127.5


def make_tile():
    mark = recycling_mark(SQUARE)
    tile = numpy.zeros((TILE_SIDE, TILE_SIDE), dtype=numpy.uint8)
    for row in range(2):
        for column in range(2):
            background, arrows = SQUARES[(row + column) % 2]
            square = numpy.full((SQUARE, SQUARE), background, dtype=numpy.uint8)
            square[mark] = arrows
            tile[row * SQUARE:(row + 1) * SQUARE, column * SQUARE:(column + 1) * SQUARE] = square
    return tile


def make_sprite():
    letters = numpy.zeros((SPRITE_HEIGHT, SPRITE_WIDTH), dtype=numpy.uint8)
    word_width = LETTER_PITCH * (len(WORD) - 1) + 5 * STEP_X
    left = (SPRITE_WIDTH - word_width) // 2
    top = (SPRITE_HEIGHT - 7 * STEP_Y) // 2
    for index, letter in enumerate(WORD):
        for grid_row, line in enumerate(LETTERS[letter]):
            for grid_column, cell in enumerate(line):
                if cell != "#":
                    continue
                x = left + index * LETTER_PITCH + grid_column * STEP_X
                y = top + grid_row * STEP_Y
                letters[y:y + STEP_Y, x:x + STEP_X] = LETTER_BANDS[grid_row]
    sprite = numpy.zeros_like(letters)
    sprite[dilate(letters > 0, OUTLINE_WIDTH)] = OUTLINE
    sprite[letters > 0] = letters[letters > 0]
    return sprite


def main():
    args = parse_out_root(__doc__)
    for path, picture in ((TILE_PATH, make_tile()), (SPRITE_PATH, make_sprite())):
        with open(output_path(args.out, path), "wb") as out:
            out.write(to_file_bytes(picture))


if __name__ == "__main__":
    main()
