#!/usr/bin/python3
"""Checks the recycling production's still picture: a file the texture loader takes, of a shape that
leaves bars at 16:9, dark at its edges where the bars meet it, and a real picture (a bright moon in a
dark sky, the black-and-white cow on the moon) rather than a flat or empty frame.

Usage: cow_moon_image_test.py GENERATED_ROOT
"""
import os
import sys
import unittest

import numpy
from PIL import Image

from gltf_reading import read_png_header

ROOT = None
PICTURE = "data/scenes/qxs20/kyr_maane.png"


class CowMoonImageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(os.path.join(ROOT, PICTURE), "rb") as stream:
            cls.data = stream.read()
        image = Image.open(os.path.join(ROOT, PICTURE))
        cls.size = image.size
        cls.pixels = numpy.asarray(image.convert("RGB"), dtype=numpy.float64)
        cls.luma = cls.pixels @ numpy.array([0.2126, 0.7152, 0.0722])

    def test_an_8_bit_rgb_png_of_four_by_three(self):
        width, height, depth, colour = read_png_header(self.data)
        self.assertEqual((depth, colour), (8, 2), "8-bit RGB")
        self.assertEqual((width, height), (1440, 1080))
        self.assertEqual(self.size, (1440, 1080))
        self.assertNotAlmostEqual(width / height, 16 / 9, places=2, msg="a 16:9 picture would show no bars")

    def test_it_is_a_picture_not_a_flat_frame(self):
        self.assertGreater(self.luma.std(), 40.0)
        colours = numpy.unique(self.pixels.reshape(-1, 3).astype(numpy.uint8), axis=0)
        self.assertGreater(len(colours), 5000)
        # Detail everywhere: every one of a 4 x 4 grid of tiles has its own light and dark.
        for rows in numpy.array_split(self.luma, 4, axis=0):
            for tile in numpy.array_split(rows, 4, axis=1):
                self.assertGreater(numpy.ptp(tile), 60.0)

    def test_the_edges_are_dark_where_the_bars_meet_them(self):
        for name, edge in (("top", self.luma[:4]), ("bottom", self.luma[-4:]), ("left", self.luma[:, :4]),
                           ("right", self.luma[:, -4:])):
            self.assertLess(numpy.percentile(edge, 90), 90.0, name)

    def test_the_moon_shines_in_a_night_sky_behind_the_black_and_white_cow(self):
        sky = self.luma[:120]
        self.assertLess(numpy.median(sky), 50.0)
        self.assertGreater(sky.max(), 200.0, "stars")
        moon = self.luma[150:330, 950:1120]
        self.assertGreater(numpy.median(moon), 200.0)
        cow = self.pixels[250:600, 500:1000]
        white = (cow.min(axis=2) > 235).mean()
        black = (cow.max(axis=2) < 70).mean()
        self.assertGreater(white, 0.1)
        self.assertGreater(black, 0.05)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    ROOT = sys.argv[1]
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
