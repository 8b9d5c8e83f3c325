#!/usr/bin/python3
"""Checks the greeting wheels' content: the letter font covers the wheels' alphabet as a condensed bold
face with its licence, and the boxes' normal and metallic-roughness maps match the plates of the metal
colour map, tile, and hold what their glTF slots read.

Usage: greet_spinner_assets_test.py GENERATED_ROOT ARTIFACT_DIR
"""
import os
import sys
import unittest

import numpy
from PIL import Image, ImageDraw, ImageFont

ROOT = ARTIFACTS = None
FONT = "data/common/fonts/Impact.ttf"
TEXTURES = "data/materials/matlib07_pbr_material/textures"
# The characters the wheels carry, as the scene lists them.
ALPHABET = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ- =+/^*!.:?\\"
# The face draws its zero as its capital O.
ALIKE = {"0", "O"}
# The plates repeat every 64 columns; odd plate rows meet exactly on the tile's left and right edge.
PLATE_WIDTH = 64


def load(name):
    path = os.path.join(ROOT, TEXTURES, name)
    with open(path, "rb") as stream:
        magic = stream.read(4)
    picture = Image.open(path)
    return magic, picture.format, picture.mode, picture.size, numpy.asarray(picture).astype(numpy.float64) / 255.0


class LetterFont(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.font = ImageFont.truetype(os.path.join(ROOT, FONT), 200)

    def glyph(self, character):
        picture = Image.new("L", (400, 400))
        ImageDraw.Draw(picture).text((100, 50), character, font=self.font, fill=255)
        return numpy.asarray(picture) > 127

    def test_every_character_of_the_alphabet_has_its_own_glyph(self):
        # A missing character draws the font's fallback box: the same pixels for every missing one.
        fallback = self.glyph("\u0378")
        shapes = {}
        for character in ALPHABET.replace(" ", ""):
            with self.subTest(character=character):
                pixels = self.glyph(character)
                self.assertTrue(pixels.any(), "something is drawn")
                self.assertFalse(numpy.array_equal(pixels, fallback), "not the fallback box")
                shapes[character] = pixels.tobytes()
        self.assertEqual(shapes["0"], shapes["O"])
        distinct = {c: s for c, s in shapes.items() if c not in ALIKE}
        self.assertEqual(len(set(distinct.values())), len(distinct), "no other two characters look alike")
        self.assertFalse(self.glyph(" ").any(), "the space is empty")

    def test_a_condensed_bold_face_with_its_full_licence(self):
        self.assertEqual(self.font.getname(), ("Bebas Neue", "Bold"))
        left, top, right, bottom = self.font.getbbox("H")
        self.assertLess((right - left) / (bottom - top), 0.65, "condensed: an H clearly taller than wide")
        pixels = self.glyph("I")
        stem = pixels[50 + (top + bottom) // 2].sum() / 200
        self.assertGreater(stem, 0.1, "bold stems")
        with open(os.path.join(ROOT, "data/common/fonts/Impact-LICENSE.txt"), encoding="utf-8") as stream:
            licence = stream.read()
        self.assertIn("SIL OPEN FONT LICENSE Version 1.1", licence)
        self.assertIn("Ryoichi Tsunekawa", licence)


class BoxMaps(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.colour = load("d880mat_baseColor.jpeg")
        cls.normal = load("d880mat_normal.jpeg")
        cls.metallic_roughness = load("d880mat_metallicRoughness.png")

    def test_formats_and_tiling(self):
        cases = [("normal", self.normal, b"\xff\xd8", "JPEG"), ("metallic-roughness", self.metallic_roughness,
                                                                 b"\x89PNG", "PNG")]
        for name, (magic, kind, mode, size, pixels), expected_magic, expected_kind in cases:
            with self.subTest(name):
                self.assertEqual((magic[:len(expected_magic)], kind, mode), (expected_magic, expected_kind, "RGB"))
                self.assertEqual(size, self.colour[3], "the colour map's size")
                seam = numpy.abs(pixels[0] - pixels[-1]).mean()
                self.assertLess(seam, 1.5 * numpy.abs(numpy.diff(pixels, axis=0)).mean(), "no seam top to bottom")
                # Across the left and right edge the bevels of a plate boundary meet, so the seam is held
                # against the column pairs at the same place of the pattern inside the tile.
                seam = numpy.abs(pixels[:, 0] - pixels[:, -1]).mean()
                inside = numpy.mean([numpy.abs(pixels[:, x] - pixels[:, x - 1]).mean()
                                     for x in range(PLATE_WIDTH, size[0], PLATE_WIDTH)])
                self.assertLess(seam, 1.5 * inside, "no seam left to right")

    def test_normals_point_out_of_the_surface_and_tilt_at_the_plate_edges(self):
        normals = self.normal[-1] * 2 - 1
        mean = normals.reshape(-1, 3).mean(axis=0)
        self.assertGreater(mean[2], 0.85, "up on average")
        self.assertLess(numpy.abs(mean[:2]).max(), 0.03, "and leaning to no side")
        self.assertGreater((normals[..., 2] > 0).mean(), 0.999)
        tilted = normals[..., 2] < 0.9
        self.assertTrue(0.03 < tilted.mean() < 0.4, "bevels at the edges, flat plate tops")

    def test_the_grooves_of_all_maps_coincide_rough_and_dull_and_the_plates_are_smoother_metal(self):
        colour = self.colour[-1].mean(axis=-1)
        roughness, metallic = self.metallic_roughness[-1][..., 1], self.metallic_roughness[-1][..., 2]
        self.assertEqual(self.metallic_roughness[-1][..., 0].min(), 1.0, "red unused, at full")
        groove = colour < 0.12
        plate = colour > 0.4
        self.assertTrue(0.02 < groove.mean() < 0.3 and plate.mean() > 0.5, (groove.mean(), plate.mean()))
        self.assertGreater(roughness[groove].mean(), 0.75)
        self.assertLess(metallic[groove].mean(), 0.4)
        self.assertTrue(0.25 < roughness[plate].mean() < 0.55, "brushed metal, neither mirror nor matte")
        self.assertGreater(metallic[plate].mean(), 0.8)
        self.assertGreater(roughness.std(), 0.03, "varied, not one flat value")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    ROOT, ARTIFACTS = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
