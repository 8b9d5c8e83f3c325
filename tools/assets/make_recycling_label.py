#!/usr/bin/python3
"""Makes the label of the recycling bin: white chasing arrows over the word RECYCLE on the bin's
green, and the matching metallic-roughness map.

The bin's outer box (4.4 x 2.2 x 2.2) repeats the label twice along its length and once across its
ends and its top, so every face shows square copies of it: the picture is square, and the thin
frame at its edges parts the copies.

Outputs, 512 x 512 baseline JPEG, quality 92, 4:4:4:
  data/scenes/qxs20/recycling/white_on_green.jpg                    the base colour
  data/scenes/qxs20/recycling/white_on_green_metallic-roughness.jpg G = roughness, B = metallic
The material multiplies the map by roughness 0.1 and metallic 0.9: the white paint gets the full
roughness and little metal (matte against the rest), the green little roughness and much metal.
"""
import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from common.generator_cli import output_path, parse_out_root  # noqa: E402
from common.image_encode import encode_jpeg  # noqa: E402

BASE_OUTPUT = "data/scenes/qxs20/recycling/white_on_green.jpg"
MR_OUTPUT = "data/scenes/qxs20/recycling/white_on_green_metallic-roughness.jpg"
SIDE = 512
SUPERSAMPLE = 4
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SEED = 6203
# The bin's own green (the untextured rim and inside share it), a little lighter at the top.
GREEN_TOP = np.array([62, 168, 8], dtype=np.float64)
GREEN_BOTTOM = np.array([44, 136, 0], dtype=np.float64)
INK = np.array([250, 252, 246], dtype=np.float64)


def arrow_paths(centre, radius, width):
    """The three chasing arrows around a triangle pointing up: each runs from the middle of one side
    round the next corner and ends in a head half-way along the side after it."""
    cx, cy = centre
    corners = [(cx + radius * math.cos(math.radians(-90 + 120 * k)),
                cy + radius * math.sin(math.radians(-90 + 120 * k))) for k in range(3)]

    def lerp(a, b, t):
        return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)

    arrows = []
    for k in range(3):
        before, corner, after = corners[k - 1], corners[k], corners[(k + 1) % 3]
        start, bend_in, bend_out, end = lerp(before, corner, 0.58), lerp(before, corner, 0.78), \
            lerp(corner, after, 0.22), lerp(corner, after, 0.34)
        points = [start]
        for i in range(41):
            t = i / 40.0
            # A quadratic curve through the corner rounds it.
            a, b = lerp(bend_in, corner, t), lerp(corner, bend_out, t)
            points.append(lerp(a, b, t))
        points.append(end)
        dx, dy = after[0] - corner[0], after[1] - corner[1]
        length = math.hypot(dx, dy)
        dx, dy = dx / length, dy / length
        head_half, head_length = width * 1.15, width * 1.5
        head = [(end[0] - dy * head_half, end[1] + dx * head_half), (end[0] + dx * head_length, end[1] + dy * head_length),
                (end[0] + dy * head_half, end[1] - dx * head_half)]
        arrows.append((points, head))
    return arrows


def band(points, half_width):
    """The outline of a stroke of the given half width along a path, with square-cut ends."""
    left, right = [], []
    for i, (x, y) in enumerate(points):
        ax, ay = points[max(i - 1, 0)]
        bx, by = points[min(i + 1, len(points) - 1)]
        dx, dy = bx - ax, by - ay
        length = math.hypot(dx, dy)
        nx, ny = -dy / length * half_width, dx / length * half_width
        left.append((x + nx, y + ny))
        right.append((x - nx, y - ny))
    return left + right[::-1]


def ink_mask():
    """Coverage of the white paint, 0..1."""
    big_side = SIDE * SUPERSAMPLE
    big = Image.new("L", (big_side, big_side), 0)
    draw = ImageDraw.Draw(big)
    s = SUPERSAMPLE
    # A thin frame, inset, with rounded corners.
    draw.rounded_rectangle((10 * s, 10 * s, (SIDE - 10) * s, (SIDE - 10) * s), radius=28 * s, outline=255,
                           width=7 * s)
    width = 34 * s
    for points, head in arrow_paths((SIDE * 0.5 * s, 205 * s), 128 * s, width):
        draw.polygon(band(points, width * 0.5), fill=255)
        draw.polygon(head, fill=255)
    font = ImageFont.truetype(FONT, 74 * s)
    text = "RECYCLE"
    left, top, right, bottom = draw.textbbox((0, 0), text, font=font)
    draw.text(((big_side - (right - left)) / 2 - left, 392 * s - top), text, font=font, fill=255)
    return np.asarray(big.resize((SIDE, SIDE), Image.BOX), dtype=np.float64) / 255.0


def render():
    ink = ink_mask()
    rows = np.linspace(0.0, 1.0, SIDE)[:, None, None]
    green = GREEN_TOP * (1.0 - rows) + GREEN_BOTTOM * rows
    # Fine horizontal brushing in the lacquer, fixed seed.
    grain = np.random.default_rng(SEED).normal(0.0, 1.0, (SIDE, SIDE))
    grain = np.asarray(Image.fromarray(np.uint8(np.clip(grain * 40 + 128, 0, 255))).filter(
        ImageFilter.BoxBlur(1)), dtype=np.float64)[:, :, None] / 255.0 - 0.5
    green = green * (1.0 + grain * 0.18)
    # A soft dark edge under the paint lifts it off the green.
    shadow = np.asarray(Image.fromarray(np.uint8(ink * 255)).filter(ImageFilter.GaussianBlur(3)),
                        dtype=np.float64)[:, :, None] / 255.0
    green = green * (1.0 - 0.35 * shadow)
    a = ink[:, :, None]
    base = green * (1.0 - a) + INK * a
    # G roughness, B metallic; R unused, kept full.
    roughness = 0.38 + 0.62 * ink
    metallic = 0.85 - 0.72 * ink
    mr = np.stack([np.ones_like(ink), roughness, metallic], axis=-1) * 255.0
    return (np.uint8(np.clip(base + 0.5, 0, 255)), np.uint8(np.clip(mr + 0.5, 0, 255)))


def main():
    args = parse_out_root("Makes the recycling bin's label and its metallic-roughness map")
    base, mr = render()
    for relative, pixels in ((BASE_OUTPUT, base), (MR_OUTPUT, mr)):
        with open(output_path(args.out, relative), "wb") as out:
            out.write(encode_jpeg(pixels))


if __name__ == "__main__":
    main()
