#!/usr/bin/python3
"""Makes the metal seen through the title letters and on the greeting wheels' boxes, three maps of the
same plates in data/materials/matlib07_pbr_material/textures/:

- d880mat_baseColor.jpeg: 8-bit RGB baseline JPEG: hexagonal plates of brushed steel, each brushed in one
  of three directions and shaded a little differently, a few of them anodised gold and a few blue,
  separated by dark grooves with a bright bevel on their upper edge;
- d880mat_normal.jpeg: 8-bit RGB baseline JPEG, the tangent-space normals (red along +u, green up the
  image) of the plates' relief: flat tops with fine brushing ridges, bevels sloping down into the grooves;
- d880mat_metallicRoughness.png: 8-bit RGB PNG in glTF's channels: green roughness (the brushed tops
  fairly smooth, rougher across the brushing, the grooves rough), blue metalness (metal plates, dull
  grooves), red unused at full.

All 1024 x 1024 pixels and tileable. The plates are 64 pixels across, 16 to a row and 18 rows to the tile.
"""
import math
import os
import sys

import numpy

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from assets.texture_noise import blur, fractal_noise, normal_map, to_bytes  # noqa: E402
from common.generator_cli import output_path, parse_out_root  # noqa: E402
from common.image_encode import encode_jpeg, encode_png  # noqa: E402

FOLDER = "data/materials/matlib07_pbr_material/textures"
SIZE = 1024
COLUMNS, ROWS = 16, 18
SEED = 880


def hex_cells(size=SIZE):
    """For every pixel: the index of its plate, the distance to the plate's centre, the distance to the
    plate's edge (half the gap between the nearest and second-nearest centre) and the direction from the
    centre, all with wrap-around so that the tile repeats."""
    w, h = size / COLUMNS, size / ROWS
    yy, xx = numpy.mgrid[0:size, 0:size].astype(numpy.float64) + 0.5
    row0 = numpy.floor(yy / h).astype(int)
    best = numpy.full((2, size, size), numpy.inf)
    cell = numpy.zeros((size, size), dtype=int)
    offset = numpy.zeros((2, size, size))
    for dj in (-1, 0, 1, 2):
        j = row0 + dj
        shift = (j % 2) * 0.5 * w
        cy = j * h
        base_i = numpy.floor((xx - shift) / w).astype(int)
        for di in (-1, 0, 1, 2):
            i = base_i + di
            cx = i * w + shift
            dx, dy = xx - cx, yy - cy
            d = numpy.hypot(dx, dy)
            index = (j % ROWS) * COLUMNS + (i % COLUMNS)
            nearer = d < best[0]
            second = numpy.where(nearer, best[0], numpy.minimum(best[1], d))
            best[0] = numpy.where(nearer, d, best[0])
            best[1] = second
            cell = numpy.where(nearer, index, cell)
            offset[0] = numpy.where(nearer, dx, offset[0])
            offset[1] = numpy.where(nearer, dy, offset[1])
    return cell, best[0], (best[1] - best[0]) / 2, offset


def material(rng):
    """The three maps as uint8 RGB arrays, keyed by file name."""
    cell, _, edge, offset = hex_cells()
    cells = COLUMNS * ROWS
    tone = rng.random(cells)
    direction = rng.integers(0, 3, cells)
    finish = rng.random(cells)

    # Brushing in three directions (0, 60 and 120 degrees), each a streak pattern blurred along its way.
    streaks = []
    noise = rng.standard_normal((SIZE, SIZE))
    horizontal = blur(noise, 24, 1)
    streaks.append(horizontal)
    for angle in (60, 120):
        # Shear the horizontal streaks row by row to turn them; the shear wraps, so the tile still repeats.
        slope = 1 / math.tan(math.radians(angle))
        rows = numpy.arange(SIZE)
        sheared = numpy.empty_like(horizontal)
        vertical = blur(noise, 24, 0)
        for r in rows:
            sheared[r] = numpy.roll(vertical[r], int(round(r * slope)))
        streaks.append(sheared)
    streaks = [s / numpy.abs(s).max() for s in streaks]
    brushed = numpy.choose(direction[cell], streaks)

    steel = numpy.array([0.66, 0.68, 0.72])
    gold = numpy.array([0.85, 0.66, 0.32])
    blue = numpy.array([0.30, 0.46, 0.78])
    plate = finish[cell]
    colour = numpy.where((plate < 0.08)[..., None], gold, numpy.where((plate > 0.95)[..., None], blue, steel))
    shade = 0.82 + 0.22 * tone[cell] + 0.12 * brushed + 0.08 * (fractal_noise(rng, SIZE, SIZE, 4, 4) - 0.5)
    colour = colour * shade[..., None]

    # Grooves between the plates and a bevel that catches light from above.
    groove = numpy.clip(1.5 - edge / 1.2, 0, 1)
    bevel_band = numpy.clip(1 - numpy.abs(edge - 3.5) / 2.0, 0, 1)
    facing_up = -offset[1] / numpy.maximum(numpy.hypot(offset[0], offset[1]), 1e-6)
    colour = colour * (1 + 0.35 * bevel_band * facing_up)[..., None]
    colour = colour * (1 - groove)[..., None] + numpy.array([0.06, 0.06, 0.07]) * groove[..., None]

    # Relief in pixels: each plate a raised plateau whose edge slopes down over the bevel into the groove,
    # its top lined by the brushing and tilted a little per plate.
    slope = numpy.clip(edge / 4.5, 0, 1)
    height = 2.5 * (slope * slope * (3 - 2 * slope)) + 0.12 * brushed + 0.05 * (tone[cell] - 0.5)
    normals = normal_map(height, 1.0)

    roughness = 0.32 + 0.1 * tone[cell] + 0.06 * numpy.abs(brushed)
    roughness = roughness * (1 - groove) + 0.9 * groove
    metallic = numpy.where(plate < 0.08, 0.85, 1.0) * (1 - groove) + 0.1 * groove
    metallic_roughness = numpy.stack([numpy.ones_like(roughness), roughness, metallic], axis=-1)
    return {
        "d880mat_baseColor.jpeg": to_bytes(numpy.clip(colour, 0, 1)),
        "d880mat_normal.jpeg": normals,
        "d880mat_metallicRoughness.png": to_bytes(numpy.clip(metallic_roughness, 0, 1)),
    }


def main():
    args = parse_out_root(__doc__)
    for name, pixels in material(numpy.random.default_rng(SEED)).items():
        encode = encode_png if name.endswith(".png") else encode_jpeg
        with open(output_path(args.out, f"{FOLDER}/{name}"), "wb") as out:
            out.write(encode(pixels))


if __name__ == "__main__":
    main()
