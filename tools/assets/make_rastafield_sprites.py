#!/usr/bin/python3
"""Makes the four pictures of the spinning sprite field: a giraffe, a smoking pipe, a flower pot and
a star, cartoons in bright colours with bold dark outlines.

The sprites are drawn with an alpha mask cut-off near full cover (0.95), so each picture is opaque
inside its shape and fully transparent (alpha 0) around it; the colour under the transparent
pixels is the outline's, so filtering at the edge darkens towards the outline instead of fringing.

Outputs, 512 x 512 RGBA PNG, no ancillary chunks:
  data/scenes/qxs20/marten/rastafield/giraff.png
  data/scenes/qxs20/marten/rastafield/pipe.png
  data/scenes/qxs20/marten/rastafield/pot.png
  data/scenes/qxs20/marten/rastafield/stjerne.png
"""
import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from common.generator_cli import output_path, parse_out_root  # noqa: E402
from common.image_encode import encode_png  # noqa: E402

FOLDER = "data/scenes/qxs20/marten/rastafield/"
SIDE = 512
SUPERSAMPLE = 4
OUTLINE = (34, 20, 12)
# Inner lines between the parts, and the bold line around the whole silhouette, in output pixels.
INNER_LINE = 4
OUTER_LINE = 7


class Canvas:
    """Coordinates in output pixels, drawn at the supersampled size."""

    def __init__(self):
        self.image = Image.new("RGBA", (SIDE * SUPERSAMPLE, SIDE * SUPERSAMPLE), (0, 0, 0, 0))
        self.draw = ImageDraw.Draw(self.image)

    @staticmethod
    def _points(points):
        return [(x * SUPERSAMPLE, y * SUPERSAMPLE) for x, y in points]

    def ellipse(self, box, fill, line=INNER_LINE):
        x0, y0, x1, y1 = box
        self.draw.ellipse((x0 * SUPERSAMPLE, y0 * SUPERSAMPLE, x1 * SUPERSAMPLE, y1 * SUPERSAMPLE), fill=fill,
                          outline=OUTLINE if line else None, width=line * SUPERSAMPLE)

    def polygon(self, points, fill, line=INNER_LINE):
        self.draw.polygon(self._points(points), fill=fill, outline=OUTLINE if line else None,
                          width=line * SUPERSAMPLE)

    def rounded(self, box, radius, fill, line=INNER_LINE):
        x0, y0, x1, y1 = box
        self.draw.rounded_rectangle((x0 * SUPERSAMPLE, y0 * SUPERSAMPLE, x1 * SUPERSAMPLE, y1 * SUPERSAMPLE),
                                    radius=radius * SUPERSAMPLE, fill=fill, outline=OUTLINE if line else None,
                                    width=line * SUPERSAMPLE)

    def finish(self):
        """The picture at its size: the bold outline round the silhouette, hard alpha, outline colour
        under the transparent pixels."""
        big = np.asarray(self.image, dtype=np.float64) / 255.0
        alpha = big[:, :, 3]
        silhouette = Image.fromarray(np.uint8(alpha > 0.5) * 255, "L")
        # Grown by the line's width: a blur spread that far still holds 2 % of the cover.
        spread = silhouette.filter(ImageFilter.GaussianBlur(OUTER_LINE * SUPERSAMPLE / 2.05))
        grown = (np.asarray(spread, dtype=np.float64) >= 0.02 * 255)[:, :, None].astype(np.float64)
        outline = np.array(OUTLINE, dtype=np.float64) / 255.0
        colour = big[:, :, :3] * alpha[:, :, None] + outline * (1.0 - alpha[:, :, None])
        cover = np.maximum(grown[:, :, 0], alpha)
        rgba = np.concatenate([colour, cover[:, :, None]], axis=-1)
        small = Image.fromarray(np.uint8(np.clip(rgba * 255.0 + 0.5, 0, 255)), "RGBA").resize((SIDE, SIDE), Image.BOX)
        pixels = np.array(small)
        # Edge pixels mostly in the shape count as inside, the rest as outside: no half cover.
        inside = pixels[:, :, 3] >= 128
        pixels[:, :, 3] = np.where(inside, 255, 0)
        pixels[~inside, :3] = OUTLINE
        return pixels


def giraffe():
    c = Canvas()
    body = (250, 196, 58)
    patch = (176, 98, 28)
    hoof = (92, 56, 30)
    # Far legs first, a shade darker.
    far = (226, 170, 44)
    for x in (176, 318):
        c.rounded((x, 318, x + 26, 468), 10, far)
        c.rounded((x - 2, 450, x + 28, 476), 6, hoof)
    # Tail with its tuft.
    c.polygon([(126, 262), (134, 258), (104, 352), (96, 350)], body)
    c.ellipse((84, 336, 116, 382), hoof)
    # Body.
    c.ellipse((112, 232, 372, 352), body)
    # Neck, leaning forward, and the mane along its back.
    c.polygon([(300, 262), (352, 286), (414, 112), (372, 96)], body)
    c.polygon([(364, 96), (372, 96), (310, 262), (296, 256)], (214, 120, 40))
    # Near legs.
    for x in (148, 292):
        c.rounded((x, 320, x + 28, 474), 10, body)
        c.rounded((x - 2, 456, x + 30, 484), 6, hoof)
    # Patches.
    rng = np.random.default_rng(1907)
    for cx, cy, r in ((170, 270, 20), (222, 300, 22), (272, 262, 19), (320, 304, 18), (196, 252, 12),
                      (250, 326, 13), (338, 254, 15), (368, 200, 12), (382, 154, 11), (160, 320, 12)):
        corners = 7
        points = []
        for k in range(corners):
            angle = 2 * math.pi * k / corners + rng.uniform(-0.25, 0.25)
            radius = r * rng.uniform(0.75, 1.15)
            points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
        c.polygon(points, patch, line=0)
    # Ossicones and ear.
    for x in (378, 398):
        c.rounded((x, 36, x + 9, 80), 4, body)
        c.ellipse((x - 5, 28, x + 14, 46), hoof)
    c.polygon([(366, 78), (338, 62), (360, 94)], body)
    # Head and muzzle.
    c.ellipse((360, 58, 440, 120), body)
    c.ellipse((404, 80, 470, 128), (255, 214, 120))
    c.ellipse((446, 94, 456, 104), OUTLINE, line=0)
    # Eye with its shine, and a smile.
    c.ellipse((388, 70, 412, 94), (255, 255, 255))
    c.ellipse((396, 76, 410, 90), OUTLINE, line=0)
    c.ellipse((400, 78, 405, 83), (255, 255, 255), line=0)
    c.draw.arc((420 * SUPERSAMPLE, 96 * SUPERSAMPLE, 460 * SUPERSAMPLE, 122 * SUPERSAMPLE), 20, 150, fill=OUTLINE,
               width=3 * SUPERSAMPLE)
    return c.finish()


def pipe():
    c = Canvas()
    wood = (186, 92, 38)
    dark_wood = (128, 58, 24)
    # Smoke puffs rising from the bowl, biggest at the top.
    for cx, cy, r in ((170, 178, 26), (200, 130, 32), (168, 84, 36), (214, 48, 30), (130, 122, 22)):
        c.ellipse((cx - r, cy - r, cx + r, cy + r), (232, 236, 246))
    # Stem: a curved band from the bowl to the mouthpiece.
    stem = []
    for i in range(21):
        t = i / 20.0
        x = 230 + t * 220
        y = 330 - 70 * math.sin(t * math.pi * 0.5) - 10 * t
        stem.append((x, y))
    upper = [(x, y - 16) for x, y in stem]
    lower = [(x, y + 16) for x, y in stem]
    c.polygon(upper + lower[::-1], wood)
    c.rounded((430, 228, 492, 262), 12, (40, 40, 46))
    c.rounded((418, 226, 438, 266), 4, (230, 190, 60))
    # Bowl: wide at the top, rounded underneath.
    c.polygon([(108, 230), (262, 230), (256, 350), (114, 350)], wood)
    c.ellipse((114, 300, 256, 410), wood)
    c.polygon([(116, 236), (254, 236), (250, 344), (120, 344)], wood, line=0)
    # Grain and a shine.
    for x in (140, 172, 206):
        c.draw.line([(x * SUPERSAMPLE, 262 * SUPERSAMPLE), ((x + 6) * SUPERSAMPLE, 380 * SUPERSAMPLE)],
                    fill=dark_wood, width=4 * SUPERSAMPLE)
    c.rounded((228, 254, 242, 340), 6, (236, 150, 92), line=0)
    # Rim with the glowing tobacco.
    c.ellipse((104, 208, 266, 252), dark_wood)
    c.ellipse((122, 216, 248, 244), (255, 120, 20))
    c.ellipse((150, 220, 222, 238), (255, 214, 64), line=0)
    return c.finish()


def pot():
    c = Canvas()
    clay = (222, 104, 52)
    rim = (238, 128, 70)
    leaf = (46, 178, 62)
    dark_leaf = (24, 122, 40)
    # Leaves fanning out of the soil.
    for angle, length in ((-150, 170), (-125, 200), (-100, 220), (-80, 222), (-55, 200), (-30, 168)):
        a = math.radians(angle)
        base = (256, 232)
        tip = (base[0] + length * math.cos(a), base[1] + length * math.sin(a))
        side = (-math.sin(a) * 30, math.cos(a) * 30)
        mid = ((base[0] + tip[0]) / 2, (base[1] + tip[1]) / 2)
        c.polygon([base, (mid[0] + side[0], mid[1] + side[1]), tip, (mid[0] - side[0], mid[1] - side[1])], leaf)
        c.draw.line([(base[0] * SUPERSAMPLE, base[1] * SUPERSAMPLE), (tip[0] * SUPERSAMPLE, tip[1] * SUPERSAMPLE)],
                    fill=dark_leaf, width=3 * SUPERSAMPLE)
    # A red flower on the middle stalk.
    for k in range(6):
        a = 2 * math.pi * k / 6
        cx, cy = 256 + 24 * math.cos(a), 58 + 24 * math.sin(a)
        c.ellipse((cx - 18, cy - 18, cx + 18, cy + 18), (236, 40, 52))
    c.ellipse((240, 42, 272, 74), (255, 214, 40))
    # Tapering body, then the rim over it.
    c.polygon([(140, 266), (372, 266), (342, 474), (170, 474)], clay)
    c.polygon([(300, 280), (346, 280), (324, 462), (292, 462)], (240, 138, 88), line=0)
    c.rounded((118, 226, 394, 284), 12, rim)
    c.rounded((140, 236, 372, 250), 6, (120, 66, 36), line=0)
    # A band of dots round the belly.
    for x in (196, 236, 276, 316):
        c.ellipse((x - 9, 360, x + 9, 378), (255, 214, 64))
    return c.finish()


def star():
    c = Canvas()

    def star_points(cx, cy, outer, inner, turn=0.0):
        points = []
        for k in range(10):
            r = outer if k % 2 == 0 else inner
            a = math.radians(-90 + 36 * k + turn)
            points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        return points

    c.polygon(star_points(256, 270, 236, 100), (255, 196, 20))
    c.polygon(star_points(256, 270, 168, 72), (255, 228, 72), line=0)
    # Shine on the upper left arm, and a friendly face.
    c.polygon([(150, 208), (196, 196), (174, 226)], (255, 250, 214), line=0)
    for x in (212, 300):
        c.ellipse((x - 18, 226, x + 18, 270), (255, 255, 255))
        c.ellipse((x - 9, 238, x + 11, 266), OUTLINE, line=0)
        c.ellipse((x - 4, 242, x + 3, 249), (255, 255, 255), line=0)
    c.draw.arc((208 * SUPERSAMPLE, 262 * SUPERSAMPLE, 304 * SUPERSAMPLE, 330 * SUPERSAMPLE), 20, 160, fill=OUTLINE,
               width=6 * SUPERSAMPLE)
    for x in (186, 326):
        c.ellipse((x - 16, 282, x + 16, 300), (255, 150, 90), line=0)
    return c.finish()


PICTURES = (("giraff.png", giraffe), ("pipe.png", pipe), ("pot.png", pot), ("stjerne.png", star))


def main():
    args = parse_out_root("Makes the pictures of the sprite field")
    for name, picture in PICTURES:
        with open(output_path(args.out, FOLDER + name), "wb") as out:
            out.write(encode_png(picture()))


if __name__ == "__main__":
    main()
