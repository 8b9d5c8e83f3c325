#!/usr/bin/python3
"""Checks the recycling production's ASCII and typewriter content: the roto-zoomer's tile and the
QUELMARK sprite keep the raw format, palette and transparency the loaders and the ASCII renderer
accept and read as a bold tiled mark and big letters through every scroll window the scene uses; the
typewriter's font covers what it types as an even-width segment face with its licence.

Usage: qxs_ascii_assets_test.py GENERATED_ROOT ARTIFACT_DIR
"""
import os
import sys
import unittest
from collections import deque

import numpy
from PIL import Image, ImageDraw, ImageFont

ROOT = ARTIFACTS = None
TILE = "data/scenes/qxs20/textbigsprite/quells.raw"
SPRITE = "data/scenes/qxs20/textbigsprite/quelmark.raw"
FONT = "data/common/fonts/digital-7__mono_.ttf"
LICENCE = "data/common/fonts/digital-7__mono_-LICENSE.txt"
# The loaders' colour remap: file number to palette index (bits 0 and 2 swapped).
REMAP = numpy.array([0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15], dtype=numpy.uint8)
WHITE, YELLOW, RED, DARK_RED = 15, 14, 12, 4
# The sprite's scroll window: 80 x 50 cells whose top left runs over x 0..220 and y 0..30.
WINDOW_W, WINDOW_H, MAX_X, MAX_Y = 80, 50, 220, 30
# What the typewriter may print: greeting names, in either case, with the usual separators.
ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
PUNCTUATION = "-'/+*?_=()<>"


def read_raw(name, width, height):
    with open(os.path.join(ROOT, name), "rb") as stream:
        data = stream.read()
    return data, numpy.frombuffer(data, dtype=numpy.uint8)[:width * height].reshape(height, width)


def components(mask):
    """The number of 4-connected regions of a boolean mask."""
    seen = numpy.zeros_like(mask)
    count = 0
    for start in zip(*numpy.nonzero(mask)):
        if seen[start]:
            continue
        count += 1
        seen[start] = True
        queue = deque([start])
        while queue:
            y, x = queue.popleft()
            for ny, nx in ((y - 1, x), (y + 1, x), (y, x - 1), (y, x + 1)):
                if 0 <= ny < mask.shape[0] and 0 <= nx < mask.shape[1] and mask[ny, nx] and not seen[ny, nx]:
                    seen[ny, nx] = True
                    queue.append((ny, nx))
    return count


def erode(mask, radius):
    """Keeps the pixels whose whole (2 radius + 1) square neighbourhood is in the mask."""
    padded = numpy.pad(mask, radius)
    kept = numpy.ones_like(mask)
    for dy in range(2 * radius + 1):
        for dx in range(2 * radius + 1):
            kept &= padded[dy:dy + mask.shape[0], dx:dx + mask.shape[1]]
    return kept


def palette_picture(indices):
    """An RGB picture of palette indices, each pixel four times enlarged, for the artifacts."""
    levels = [(0, 0, 0), (0, 0, 128), (0, 128, 0), (0, 128, 128), (128, 0, 0), (128, 0, 128), (128, 128, 0),
              (192, 192, 192), (128, 128, 128), (0, 0, 255), (0, 255, 0), (0, 255, 255), (255, 0, 0),
              (255, 0, 255), (255, 255, 0), (255, 255, 255)]
    rgb = numpy.array(levels, dtype=numpy.uint8)[indices]
    return Image.fromarray(rgb).resize((indices.shape[1] * 4, indices.shape[0] * 4), Image.NEAREST)


def save_artifact(picture, name):
    os.makedirs(ARTIFACTS, exist_ok=True)
    picture.save(os.path.join(ARTIFACTS, name))


class RotoTile(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.data, raw = read_raw(TILE, 256, 256)
        cls.tile = REMAP[raw & 0x0F]
        save_artifact(palette_picture(numpy.tile(cls.tile, (2, 2))), "qxs_roto_tile.png")

    def test_a_headerless_256_square_of_colour_indices(self):
        self.assertEqual(len(self.data), 256 * 256)
        self.assertLessEqual(max(self.data), 15, "only the 16 palette colours")

    def test_the_tile_repeats_as_a_two_colour_chequer_that_no_mark_crosses(self):
        self.assertTrue(numpy.array_equal(numpy.roll(self.tile, (128, 128), axis=(0, 1)), self.tile),
                        "the diagonal squares are the same")
        backgrounds = []
        for top, left in ((0, 0), (0, 128)):
            square = self.tile[top:top + 128, left:left + 128]
            background = numpy.bincount(square.ravel(), minlength=16).argmax()
            edge = numpy.concatenate([square[0], square[-1], square[:, 0], square[:, -1]])
            # Where the tile wraps, and between squares, only the backgrounds meet: no mark is cut.
            self.assertTrue((edge == background).all(), f"square at {left}: the edge is its background")
            backgrounds.append(background)
        self.assertNotEqual(backgrounds[0], backgrounds[1], "a chequer, so turning shows")

    def test_each_square_holds_three_bold_arrows(self):
        for left in (0, 128):
            with self.subTest(square=left):
                square = self.tile[:128, left:left + 128]
                counts = numpy.bincount(square.ravel(), minlength=16)
                self.assertEqual(numpy.count_nonzero(counts), 2, "arrows of one colour on the background")
                arrow = square != counts.argmax()
                self.assertEqual(components(arrow), 3, "three separate arrows")
                self.assertTrue(0.12 < arrow.mean() < 0.4, "big enough to read when zoomed out")
                self.assertEqual(components(erode(arrow, 5)), 3, "bands over 10 texels thick")


class QuelmarkSprite(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.data, raw = read_raw(SPRITE, 300, 80)
        cls.sprite = REMAP[raw & 0x0F]
        save_artifact(palette_picture(cls.sprite), "qxs_quelmark_sprite.png")

    def test_a_headerless_300_by_80_image_of_colour_indices(self):
        self.assertEqual(len(self.data), 300 * 80)
        self.assertLessEqual(max(self.data), 15)

    def test_eight_letters_on_a_transparent_ground(self):
        opaque = self.sprite != 0
        frame = numpy.concatenate([opaque[0], opaque[-1], opaque[:, 0], opaque[:, -1]])
        self.assertFalse(frame.any(), "transparent (0) all round")
        columns = opaque.any(axis=0)
        starts = numpy.count_nonzero(columns[1:] & ~columns[:-1])
        self.assertEqual(starts, 8, "Q U E L M A R K, with clear columns between them")
        self.assertTrue(0.25 < opaque.mean() < 0.7)

    def test_hot_letters_in_a_dark_outline_after_the_remap(self):
        counts = numpy.bincount(self.sprite.ravel(), minlength=16)
        fills = {WHITE, YELLOW, RED, DARK_RED}
        used = set(numpy.nonzero(counts)[0]) - {0}
        outline = used - fills
        self.assertEqual(len(outline), 1, f"one outline colour besides the fills, got {sorted(used)}")
        self.assertTrue(fills <= used, "white tops through yellow and red")
        self.assertGreater(counts[YELLOW], counts[WHITE], "yellow is the letters' main colour")
        # None of the letters' colours is in the tile, so the word stands out wherever it passes.
        _, raw_tile = read_raw(TILE, 256, 256)
        self.assertFalse(set(REMAP[raw_tile & 0x0F].ravel()) & (fills | outline))

    def test_every_scroll_window_shows_letters_and_the_tile_between_them(self):
        opaque = numpy.pad((self.sprite != 0).astype(numpy.int64).cumsum(0).cumsum(1), ((1, 0), (1, 0)))
        y, x = numpy.mgrid[0:MAX_Y + 1, 0:MAX_X + 1]
        shown = (opaque[y + WINDOW_H, x + WINDOW_W] - opaque[y, x + WINDOW_W] - opaque[y + WINDOW_H, x] +
                 opaque[y, x]) / (WINDOW_W * WINDOW_H)
        self.assertGreater(shown.min(), 0.2, "letters in every window")
        self.assertLess(shown.max(), 0.75, "and the pattern behind them")


class TypewriterFont(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.font = ImageFont.truetype(os.path.join(ROOT, FONT), 96)

    def glyph(self, text):
        picture = Image.new("L", (140 * len(text) + 40, 160))
        ImageDraw.Draw(picture).text((20, 20), text, font=self.font, fill=255)
        return numpy.asarray(picture) > 127

    def test_a_fourteen_segment_face_covers_what_the_typewriter_prints(self):
        self.assertEqual(self.font.getname(), ("DSEG14 Classic", "Regular"))
        fallback = self.glyph("\u0378")
        shapes = {}
        for character in ALPHABET + PUNCTUATION:
            with self.subTest(character=character):
                pixels = self.glyph(character)
                self.assertTrue(pixels.any(), "something is drawn")
                self.assertFalse(numpy.array_equal(pixels, fallback), "not the fallback box")
                shapes[character] = pixels.tobytes()
        letters_and_digits = [shapes[c] for c in ALPHABET]
        self.assertEqual(len(set(letters_and_digits)), len(ALPHABET), "no two letters or digits alike")
        for character in "aqz":
            self.assertEqual(self.glyph(character).tobytes(), shapes[character.upper()], "small letters as capitals")

    def test_letters_and_digits_share_one_advance(self):
        advances = {self.font.getlength(c) for c in ALPHABET + ALPHABET.lower() + PUNCTUATION}
        self.assertEqual(len(advances), 1, advances)
        self.assertGreater(self.font.getlength(" "), 0, "a space moves on")

    def test_the_full_open_font_licence_lies_beside_it(self):
        with open(os.path.join(ROOT, LICENCE), encoding="utf-8") as stream:
            licence = stream.read()
        for words in ("License: OFL-1.1", "keshikan", "Reserved Font Name", "PERMISSION & CONDITIONS",
                      "TERMINATION"):
            self.assertIn(words, licence)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    ROOT, ARTIFACTS = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
