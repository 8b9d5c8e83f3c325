#!/usr/bin/python3
"""Checks the train scene's recycling label and sprite-field pictures: the sizes and channels their
materials expect, a white label on the bin's green whose paint is rougher and less metallic than
the lacquer, and four cut-out cartoons that are opaque inside, fully transparent around, and
different from each other.

Usage: qxs_recycling_sprites_test.py GENERATED_ROOT ARTIFACT_DIR
"""
import io
import os
import sys
import unittest

import numpy
from PIL import Image

ROOT = ARTIFACTS = None
LABEL = "data/scenes/qxs20/recycling/white_on_green.jpg"
LABEL_MR = "data/scenes/qxs20/recycling/white_on_green_metallic-roughness.jpg"
SPRITES = ["data/scenes/qxs20/marten/rastafield/" + name for name in ("giraff.png", "pipe.png", "pot.png",
                                                                        "stjerne.png")]


def load(name):
    with open(os.path.join(ROOT, name), "rb") as stream:
        image = Image.open(io.BytesIO(stream.read()))
        image.load()
    return image


class RecyclingLabel(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.image = load(LABEL)
        cls.pixels = numpy.asarray(cls.image.convert("RGB"), dtype=numpy.int32)
        cls.mr = numpy.asarray(load(LABEL_MR).convert("RGB"), dtype=numpy.int32)
        r, g, b = (cls.pixels[:, :, i] for i in range(3))
        cls.ink = (r > 200) & (g > 200) & (b > 200)
        cls.green = (g > 100) & (g > r + 60) & (g > b + 80)

    def test_square_rgb_jpegs_of_one_size(self):
        for name in (LABEL, LABEL_MR):
            with self.subTest(name=name):
                image = load(name)
                self.assertEqual(image.format, "JPEG")
                self.assertEqual(image.mode, "RGB")
                self.assertEqual(image.size, (512, 512))

    def test_white_paint_on_the_bins_green(self):
        self.assertGreater(self.green.mean(), 0.6, "mostly green")
        self.assertTrue(0.08 < self.ink.mean() < 0.35, f"white paint covers {self.ink.mean():.3f}")
        mean_green = self.pixels[self.green].mean(axis=0)
        # The bin's untextured green is (52, 152, 0): the label's lacquer matches it.
        self.assertLess(numpy.abs(mean_green - numpy.array([52, 152, 0])).max(), 25, mean_green)

    def test_the_arrows_sit_above_the_lettering_in_the_middle(self):
        rows = self.ink[40:-40, 40:-40].mean(axis=1)
        upper, lower = rows[: len(rows) * 3 // 5].mean(), rows[len(rows) * 3 // 4:].mean()
        self.assertGreater(upper, 0.05, "a symbol in the upper part")
        self.assertGreater(lower, 0.05, "a word in the lower part")
        columns = self.ink[40:-40, 40:-40].mean(axis=0)
        centre = (numpy.arange(len(columns)) * columns).sum() / columns.sum()
        self.assertLess(abs(centre - len(columns) / 2), 12, "centred across")

    def test_the_paint_is_rougher_and_less_metallic_than_the_lacquer(self):
        inner = numpy.zeros_like(self.ink)
        inner[40:-40, 40:-40] = True
        paint, lacquer = self.mr[self.ink & inner], self.mr[self.green & inner]
        self.assertGreater(paint[:, 1].mean(), lacquer[:, 1].mean() + 80, "roughness in green")
        self.assertLess(paint[:, 2].mean(), lacquer[:, 2].mean() - 80, "metallic in blue")
        self.assertGreater(lacquer[:, 2].mean(), 150, "the lacquer mostly metal")


class SpritePictures(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.images = [load(name) for name in SPRITES]
        cls.pixels = [numpy.asarray(image) for image in cls.images]
        sheet = Image.new("RGBA", (1024, 1024), (60, 160, 200, 255))
        for i, image in enumerate(cls.images):
            sheet.alpha_composite(image.convert("RGBA"), ((i % 2) * 512, (i // 2) * 512))
        os.makedirs(ARTIFACTS, exist_ok=True)
        sheet.save(os.path.join(ARTIFACTS, "qxs_rastafield_sprites.png"))

    def test_rgba_pngs_of_512_square(self):
        for name, image in zip(SPRITES, self.images):
            with self.subTest(name=name):
                self.assertEqual(image.format, "PNG")
                self.assertEqual(image.mode, "RGBA")
                self.assertEqual(image.size, (512, 512))

    def test_each_is_a_cut_out_opaque_inside_and_fully_transparent_around(self):
        for name, pixels in zip(SPRITES, self.pixels):
            with self.subTest(name=name):
                alpha = pixels[:, :, 3]
                # The mask cut-off keeps only near-full cover: no half-transparent pixels at all.
                self.assertEqual(set(numpy.unique(alpha)), {0, 255})
                opaque = alpha == 255
                self.assertTrue(0.2 < opaque.mean() < 0.7, f"shape covers {opaque.mean():.3f}")
                frame = numpy.concatenate([opaque[0], opaque[-1], opaque[:, 0], opaque[:, -1]])
                self.assertFalse(frame.any(), "transparent all round the edge")
                # Transparent pixels carry a dark colour, so filtered edges darken rather than fringe.
                self.assertLess(pixels[~opaque][:, :3].max(), 60)

    def test_bright_cartoons_with_dark_outlines(self):
        for name, pixels in zip(SPRITES, self.pixels):
            with self.subTest(name=name):
                rgb = pixels[pixels[:, :, 3] == 255][:, :3].astype(numpy.int32)
                saturation = rgb.max(axis=1) - rgb.min(axis=1)
                self.assertGreater((saturation > 120).mean(), 0.4, "mostly bright colours")
                self.assertGreater((rgb.max(axis=1) < 70).mean(), 0.08, "outlines")

    def test_the_four_pictures_differ_in_shape_and_colour(self):
        masks = [pixels[:, :, 3] == 255 for pixels in self.pixels]
        for i in range(4):
            for j in range(i + 1, 4):
                overlap = (masks[i] & masks[j]).sum() / (masks[i] | masks[j]).sum()
                self.assertLess(overlap, 0.6, f"{SPRITES[i]} and {SPRITES[j]} share their outline")

    def test_each_has_its_own_main_colours(self):
        # Giraffe yellow with brown patches, pipe wood brown with white smoke, pot clay with green
        # leaves, star yellow.
        def share(pixels, test):
            rgb = pixels[pixels[:, :, 3] == 255][:, :3].astype(numpy.int32)
            return test(rgb[:, 0], rgb[:, 1], rgb[:, 2]).mean()

        giraffe, pipe, pot, star = self.pixels
        self.assertGreater(share(giraffe, lambda r, g, b: (r > 220) & (g > 150) & (b < 120)), 0.3, "giraffe yellow")
        self.assertGreater(share(giraffe, lambda r, g, b: (r > 140) & (r < 200) & (g < 120)), 0.04, "patches")
        self.assertGreater(share(pipe, lambda r, g, b: (r > 150) & (g < 110) & (b < 70)), 0.25, "wood")
        self.assertGreater(share(pipe, lambda r, g, b: (r > 215) & (g > 215) & (b > 215)), 0.15, "smoke")
        self.assertGreater(share(pot, lambda r, g, b: (r > 200) & (g < 150) & (b < 110)), 0.3, "clay")
        self.assertGreater(share(pot, lambda r, g, b: (g > r + 60) & (g > b + 60)), 0.15, "leaves")
        self.assertGreater(share(star, lambda r, g, b: (r > 240) & (g > 180) & (b < 100)), 0.6, "star gold")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    ROOT, ARTIFACTS = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
