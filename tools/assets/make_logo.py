#!/usr/bin/python3
"""Makes the Quelmark loading logo, data/common/images/quelmark_logo_16_9.png.

The progress-bar loading screen draws the image over the middle quarter of the letterboxed picture
(x and y from 0.25 to 0.75) without blending, then the bar across it from 0.35 to 0.37 of the
picture's height. So the logo is 16:9 and opaque, its edges fade to the black of the cleared screen,
and the band where the bar runs (20 to 24 % of the image's height from the bottom) stays quiet.

The emblem is a ring cut open at the lower right, where a bevelled tail crosses it: a "Q" that
reads also as a lens with a flare. Ring and tail carry a cyan-to-magenta gradient with a soft glow;
the wordmark is tracked capitals with a cool white gradient, above a fading rule and a small line
of lighter text. 8-bit RGB, no ancillary chunks, fixed dither seed: the same bytes on every run.
"""
import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from common.generator_cli import output_path, parse_out_root  # noqa: E402

OUTPUT = "data/common/images/quelmark_logo_16_9.png"
WIDTH, HEIGHT = 1280, 720
SUPERSAMPLE = 3
BOLD_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
LIGHT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-ExtraLight.ttf"
DITHER_SEED = 20231
CYAN = np.array([0.21, 0.88, 1.00])
VIOLET = np.array([0.55, 0.36, 1.00])
MAGENTA = np.array([1.00, 0.24, 0.60])


def grid():
    """Pixel-centre coordinates, x to the right and y downwards."""
    y, x = np.mgrid[0:HEIGHT, 0:WIDTH].astype(np.float64)
    return x + 0.5, y + 0.5


def smoothstep(edge0, edge1, x):
    t = np.clip((x - edge0) / (edge1 - edge0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


def mask(draw_shapes):
    """A coverage mask in 0..1, drawn at a higher resolution and averaged down for clean edges."""
    big = Image.new("L", (WIDTH * SUPERSAMPLE, HEIGHT * SUPERSAMPLE), 0)
    draw_shapes(ImageDraw.Draw(big), SUPERSAMPLE)
    small = big.resize((WIDTH, HEIGHT), Image.BOX)
    return np.asarray(small, dtype=np.float64) / 255.0


def blurred(coverage, radius):
    image = Image.fromarray(np.uint8(np.clip(coverage, 0.0, 1.0) * 255.0 + 0.5), "L")
    return np.asarray(image.filter(ImageFilter.GaussianBlur(radius)), dtype=np.float64) / 255.0


def three_stop(t):
    """Cyan through violet to magenta as t runs from 0 to 1, per pixel."""
    t = np.clip(t, 0.0, 1.0)[..., None]
    low = CYAN + (VIOLET - CYAN) * np.clip(t * 2.0, 0.0, 1.0)
    return np.where(t < 0.5, low, VIOLET + (MAGENTA - VIOLET) * np.clip(t * 2.0 - 1.0, 0.0, 1.0))


def background(x, y):
    """Deep blue-black with a glow behind the emblem, falling to black at every edge."""
    nx, ny = x / WIDTH, y / HEIGHT
    glow = np.exp(-(((nx - 0.30) / 0.30) ** 2 + ((ny - 0.42) / 0.40) ** 2))
    wide = np.exp(-(((nx - 0.55) / 0.60) ** 2 + ((ny - 0.45) / 0.55) ** 2))
    colour = (np.array([0.010, 0.012, 0.035]) * wide[..., None] +
              np.array([0.070, 0.040, 0.150]) * glow[..., None])
    edge = (smoothstep(0.0, 0.16, nx) * smoothstep(0.0, 0.16, 1.0 - nx) *
            smoothstep(0.0, 0.18, ny) * smoothstep(0.0, 0.18, 1.0 - ny))
    return colour * edge[..., None]


# Sizes in output pixels. The emblem and the wordmark are centred as one group.
OUTER, INNER = 128.0, 90.0
GAP_DEGREES = (22.0, 64.0)  # where the ring opens, clockwise from 3 o'clock (y down)
TAIL_WIDTH = 30.0
EMBLEM_CENTRE_Y = 292.0
GROUP_GAP = 64.0
WORD_SIZE, WORD_TRACKING = 100.0, 10.0
TAG_SIZE, TAG_TRACKING = 26.0, 13.0


def tracked_width(text, font_path, size, tracking):
    font = ImageFont.truetype(font_path, int(size))
    return sum(font.getlength(letter) for letter in text) + tracking * (len(text) - 1)


def tracked_text(draw, s, text, font_path, size, left, baseline, tracking):
    """Draws text letter by letter from left with extra spacing between the letters."""
    font = ImageFont.truetype(font_path, int(size * s))
    x = left * s
    for letter in text:
        draw.text((x, baseline * s), letter, font=font, fill=255, anchor="ls")
        x += font.getlength(letter) + tracking * s


class Layout:
    def __init__(self):
        self.word_width = tracked_width("QUELMARK", BOLD_FONT, WORD_SIZE, WORD_TRACKING)
        group = 2.0 * OUTER + GROUP_GAP + self.word_width
        self.centre = ((WIDTH - group) / 2.0 + OUTER, EMBLEM_CENTRE_Y)
        self.word_left = self.centre[0] + OUTER + GROUP_GAP
        self.word_right = self.word_left + self.word_width
        self.word_baseline = EMBLEM_CENTRE_Y + 0.26 * WORD_SIZE
        self.rule_y = self.word_baseline + 26.0
        self.tag_baseline = self.rule_y + 44.0
        # The tail starts inside the ring and runs out through its opening at 45 degrees.
        cx, cy = self.centre
        self.tail_from = (cx + 0.30 * OUTER, cy + 0.30 * OUTER)
        self.tail_to = (cx + 1.22 * OUTER, cy + 1.22 * OUTER)

    def draw_ring(self, draw, s):
        cx, cy = self.centre[0] * s, self.centre[1] * s
        outer, inner = OUTER * s, INNER * s
        draw.pieslice([cx - outer, cy - outer, cx + outer, cy + outer], GAP_DEGREES[1], 360 + GAP_DEGREES[0], fill=255)
        draw.ellipse([cx - inner, cy - inner, cx + inner, cy + inner], fill=0)

    def draw_tail(self, draw, s):
        (x0, y0), (x1, y1) = self.tail_from, self.tail_to
        length = math.hypot(x1 - x0, y1 - y0)
        ux, uy = (x1 - x0) / length, (y1 - y0) / length
        px, py = -uy * TAIL_WIDTH / 2.0, ux * TAIL_WIDTH / 2.0
        # The outer end is cut level, so the stroke ends like a chisel.
        cut = TAIL_WIDTH / 2.0
        points = [(x0 + px, y0 + py), (x0 - px, y0 - py), (x1 - px + ux * cut, y1 - py + uy * cut), (x1 + px, y1 - py + uy * cut)]
        draw.polygon([(a * s, b * s) for a, b in points], fill=255)

    def draw_spark(self, draw, s):
        cx, cy = self.centre[0] * s, self.centre[1] * s
        long_arm, short_arm = 30.0 * s, 8.0 * s
        draw.polygon([(cx, cy - long_arm), (cx + short_arm, cy), (cx, cy + long_arm), (cx - short_arm, cy)], fill=255)
        draw.polygon([(cx - long_arm, cy), (cx, cy - short_arm), (cx + long_arm, cy), (cx, cy + short_arm)], fill=255)

    def draw_word(self, draw, s):
        tracked_text(draw, s, "QUELMARK", BOLD_FONT, WORD_SIZE, self.word_left, self.word_baseline, WORD_TRACKING)

    def draw_rule(self, draw, s):
        draw.rectangle([self.word_left * s, (self.rule_y - 1.5) * s, self.word_right * s, (self.rule_y + 1.5) * s], fill=255)

    def draw_tag(self, draw, s):
        tracked_text(draw, s, "DEMO PRODUCTIONS", LIGHT_FONT, TAG_SIZE, self.word_left + 3.0, self.tag_baseline, TAG_TRACKING)


def main():
    root = parse_out_root("Makes the Quelmark loading logo.").out
    x, y = grid()
    picture = background(x, y)

    layout = Layout()
    cx, cy = layout.centre
    ring = mask(layout.draw_ring)
    tail = mask(layout.draw_tail)
    spark = mask(layout.draw_spark)
    emblem = np.maximum(ring, tail)

    # The emblem's gradient runs along the diagonal from its upper left to the tail's tip.
    start_x, start_y = cx - OUTER, cy - OUTER
    end_x, end_y = layout.tail_to
    diagonal = ((x - start_x) + (y - start_y)) / ((end_x - start_x) + (end_y - start_y))
    emblem_colour = three_stop(diagonal)
    # A lighter rim on the upper left of the ring, as if lit from there.
    angle = np.arctan2(y - cy, x - cx)
    rim = 0.35 * np.clip(-np.sin(angle + math.pi / 4.0), 0.0, 1.0) ** 3
    emblem_colour = emblem_colour + (1.0 - emblem_colour) * rim[..., None]

    glow = blurred(emblem, 28.0) * 0.55 + blurred(emblem, 9.0) * 0.45
    picture += emblem_colour * (glow * 0.55)[..., None]
    picture = picture * (1.0 - emblem[..., None]) + emblem_colour * emblem[..., None]

    spark_glow = blurred(spark, 6.0)
    spark_colour = np.array([0.92, 0.97, 1.00])
    picture += spark_colour * (spark_glow * 0.6)[..., None]
    picture = picture * (1.0 - spark[..., None]) + spark_colour * spark[..., None]

    word = mask(layout.draw_word)
    top = layout.word_baseline - WORD_SIZE * 0.74
    vertical = np.clip((y - top) / (layout.word_baseline - top), 0.0, 1.0)[..., None]
    word_colour = np.array([1.0, 1.0, 1.0]) * (1.0 - vertical) + np.array([0.74, 0.80, 0.98]) * vertical
    picture += np.array([0.35, 0.45, 1.0]) * (blurred(word, 14.0) * 0.22)[..., None]
    picture = picture * (1.0 - word[..., None]) + word_colour * word[..., None]

    # The rule under the wordmark picks up the emblem's colours and fades out to the right.
    along = np.clip((x - layout.word_left) / layout.word_width, 0.0, 1.0)
    rule = mask(layout.draw_rule) * (1.0 - along ** 2)
    picture = picture * (1.0 - rule[..., None]) + three_stop(along) * rule[..., None]

    tag = mask(layout.draw_tag)
    tag_colour = np.array([0.66, 0.72, 0.90])
    picture = picture * (1.0 - tag[..., None]) + tag_colour * tag[..., None]

    # Gamma-free 8-bit output with a small seeded dither, so the dark gradients do not band.
    dither = np.random.default_rng(DITHER_SEED).uniform(-0.5, 0.5, size=picture.shape)
    pixels = np.clip(np.floor(np.clip(picture, 0.0, 1.0) * 255.0 + 0.5 + dither), 0, 255).astype(np.uint8)
    edge_black = (x < 2) | (x > WIDTH - 2) | (y < 2) | (y > HEIGHT - 2)
    pixels[edge_black] = 0
    Image.fromarray(pixels, "RGB").save(output_path(root, OUTPUT), format="PNG", optimize=False, compress_level=9)


if __name__ == "__main__":
    main()
