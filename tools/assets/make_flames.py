#!/usr/bin/python3
"""Makes the flame pattern that the fire effect feeds into its flames: tongues of fire, stretched
upwards, in a black-red-orange-yellow-white palette. It tiles both ways, because the effect
scrolls it with repeat wrapping.

Output: data/effects/firesl/flames.jpg, 512 x 512 RGB, JPEG quality 92.
"""
import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from tools.common import generator_cli  # noqa: E402
from tools.common.noise import value2_periodic  # noqa: E402

OUTPUT = "data/effects/firesl/flames.jpg"
SIDE = 512
SEED = 4242


def periodic_fbm(x, y, base_x, base_y, octaves, seed):
    """Fractal noise on the unit square that tiles: octave k has 2^k * base lattice cells a side."""
    total = np.zeros_like(x)
    amplitude, norm = 1.0, 0.0
    for octave in range(octaves):
        cells_x, cells_y = base_x << octave, base_y << octave
        total += np.float32(amplitude) * value2_periodic(seed + octave, x * cells_x, y * cells_y, cells_x, cells_y)
        norm += amplitude
        amplitude *= 0.55
    return total / np.float32(norm)


def fire_palette(heat):
    """Heat 0..1 to colour: black, deep red, orange, yellow, white-hot."""
    stops = np.array([0.0, 0.25, 0.5, 0.72, 0.9, 1.0], dtype=np.float32)
    colours = np.array([[0, 0, 0], [0.45, 0.03, 0.0], [0.9, 0.22, 0.02], [1.0, 0.55, 0.08], [1.0, 0.85, 0.35],
                        [1.0, 0.98, 0.85]], dtype=np.float32)
    return np.stack([np.interp(heat, stops, colours[:, c]) for c in range(3)], axis=-1)


def render(side):
    centres = (np.arange(side, dtype=np.float32) + np.float32(0.5)) / np.float32(side)
    x, y = np.meshgrid(centres, centres)  # y grows downwards: row 0 is the top of the image
    # Sideways sway, so that the tongues bend like flames in a draught.
    sway = periodic_fbm(x, y, 2, 3, 3, SEED + 50) * np.float32(0.06)
    # Many narrow columns, few rows: the noise is stretched upwards into tongues.
    tongues = periodic_fbm(np.mod(x + sway, 1.0), y, 12, 3, 5, SEED)
    tongues = 1 - np.abs(tongues)  # ridges: the bright cores of the tongues
    detail = periodic_fbm(x, y, 24, 12, 3, SEED + 20)
    # Slow variation of the overall heat leaves dark gaps between groups of tongues.
    body = periodic_fbm(x, y, 3, 2, 2, SEED + 70) * np.float32(0.5) + np.float32(0.5)
    heat = np.clip((tongues ** 4) * (0.55 + 0.75 * body) + detail * 0.12 - 0.1, 0.0, 1.0)
    return (fire_palette(heat) * 255 + 0.5).astype(np.uint8)


def main():
    args = generator_cli.parse_out_root("Makes the flame pattern of the fire effect")
    path = generator_cli.output_path(args.out, OUTPUT)
    # Baseline JPEG without EXIF, fixed quality and subsampling: the same bytes every run.
    Image.fromarray(render(SIDE), "RGB").save(path, format="JPEG", quality=92, subsampling=0, optimize=False,
                                               progressive=False)


if __name__ == "__main__":
    main()
