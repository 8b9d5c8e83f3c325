#!/usr/bin/python3
"""Makes a nebula sky: six cube faces of a deep-space nebula with stars, in one of two palettes:
"desat" (the default sky, desaturated slate and ash rose) or "purple" (violet and magenta gas with
blue filaments, the sky of the cube show).

Every pixel is computed from its direction on the unit sphere, through 3D noise fields, so the
faces meet without seams. Faces follow the cube-map convention (as the sky box loads them, rows
flipped): for face +X the pixel at column s, row t (from the top) looks along (1, -t', -s') with
s', t' in -1..1, and likewise for the other faces.

Output: data/effects/skybox/spacescape_<palette>_nebula_complex/<palette>_nebula_complex_<face>.png,
<face> in negx posx negy posy negz posz, RGB 8-bit, SIDE x SIDE.
"""
import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from tools.common import generator_cli  # noqa: E402
from tools.common.noise import LatticeTable3, fbm3, value3  # noqa: E402

SIDE = 512
SEED = 1729


class Palette:
    """The two hues of the gas (mixed by a slow field) and how much light the gas gives."""

    def __init__(self, cold, warm, gas_gain, seed):
        self.cold = np.array(cold, dtype=np.float32)
        self.warm = np.array(warm, dtype=np.float32)
        self.gas_gain = gas_gain
        self.seed = seed


PALETTES = {
    "desat": Palette((0.56, 0.63, 0.72), (0.72, 0.63, 0.62), 0.6, SEED),
    "purple": Palette((0.42, 0.30, 0.95), (0.95, 0.28, 0.78), 0.9, SEED + 17),
}


def face_directions(face, side):
    """Unit view directions of every pixel of a face, rows from the top."""
    centres = (np.arange(side, dtype=np.float32) + np.float32(0.5)) / np.float32(side) * 2 - 1
    sc, tc = np.meshgrid(centres, centres)  # sc along columns, tc along rows
    one = np.ones_like(sc)
    x, y, z = {
        "posx": (one, -tc, -sc),
        "negx": (-one, -tc, sc),
        "posy": (sc, one, tc),
        "negy": (sc, -one, -tc),
        "posz": (sc, -tc, one),
        "negz": (-sc, -tc, -one),
    }[face]
    length = np.sqrt(x * x + y * y + z * z)
    return x / length, y / length, z / length


def smoothstep(edge0, edge1, x):
    t = np.clip((x - edge0) / np.float32(edge1 - edge0), 0.0, 1.0)
    return t * t * (3 - 2 * t)


def stars(table, x, y, z, scale, density, size, salt):
    """One star layer: at most one star per cell of a 3D grid, kept away from the cell walls so
    that a star never straddles two cells; brightness falls off with the distance from the star."""
    px, py, pz = x * np.float32(scale), y * np.float32(scale), z * np.float32(scale)
    cx, cy, cz = np.floor(px), np.floor(py), np.floor(pz)
    ix, iy, iz = cx.astype(np.int32) + salt, cy.astype(np.int32), cz.astype(np.int32)

    def random(k):
        return table.at(ix + 31 * k, iy + 7 * k, iz + 13 * k)

    present = random(0) < density
    d2 = (px - cx - 0.3 - 0.4 * random(1)) ** 2 + (py - cy - 0.3 - 0.4 * random(2)) ** 2 + (
        pz - cz - 0.3 - 0.4 * random(3)) ** 2
    brightness = 0.25 + 0.75 * random(4) ** 3
    tint = random(5)
    glow = np.where(present, brightness * np.exp(-d2 / np.float32(size * size)), 0).astype(np.float32)
    # Cool and warm stars, all close to white.
    colour = np.stack([0.85 + 0.15 * tint, 0.9 + 0.05 * tint, 1.0 - 0.15 * tint], axis=-1)
    return glow[..., None] * colour


def nebula(table, palette, x, y, z):
    """Colour of the gas and dust along a direction, linear RGB, and the dust's share."""
    # Domain warp: the gas swirls and streams instead of forming round blobs.
    wx = fbm3(table, x * 1.7 + 3.1, y * 1.7, z * 1.7, 3)
    wy = fbm3(table, x * 1.7, y * 1.7 + 7.3, z * 1.7, 3)
    wz = fbm3(table, x * 1.7 - 4.2, y * 1.7, z * 1.7 + 1.9, 3)
    qx, qy, qz = x + 0.8 * wx, y + 0.8 * wy, z + 0.8 * wz

    gas = smoothstep(0.0, 0.55, fbm3(table, qx * 2.2, qy * 2.2, qz * 2.2, 6))
    # Filaments: ridges of a second field sharpen the edges of the clouds.
    ridge = 1 - np.abs(fbm3(table, qx * 4.0 + 11.0, qy * 4.0, qz * 4.0, 4))
    filaments = ridge ** 6
    # A broad band across the sky where most of the gas lives.
    band = smoothstep(0.55, 0.0, np.abs(0.8 * y + 0.35 * x - 0.2 * z + 0.3 * value3(table, x * 2, y * 2 + 5, z * 2)))
    density = (0.12 + 0.88 * band) * (0.55 * gas + 0.6 * filaments * gas)

    dust = smoothstep(0.0, 0.45, fbm3(table, qx * 3.3 + 5.0, qy * 3.3, qz * 3.3 - 8.0, 4))
    density = density * (1 - 0.8 * dust)

    hue = smoothstep(-0.35, 0.35, fbm3(table, x * 1.2 + 9.0, y * 1.2, z * 1.2, 2))[..., None]
    colour = palette.cold * (1 - hue) + palette.warm * hue
    core = (density ** 2.2)[..., None]
    light = density[..., None] * np.float32(palette.gas_gain) * colour + core * 0.5 * np.array([0.95, 0.96, 1.0], dtype=np.float32)
    # Deep background: almost black, with the faintest haze.
    haze = (0.003 + 0.004 * (fbm3(table, x * 6, y * 6, z * 6, 2) + 1))[..., None]
    return light + haze * np.array([0.8, 0.85, 1.0], dtype=np.float32), dust


def render_face(table, star_table, palette, face, side):
    x, y, z = face_directions(face, side)
    colour, dust = nebula(table, palette, x, y, z)
    # Star cells of 8, 20 and 50 pixels (a pixel spans about 2 / side of a unit direction), each
    # star about a pixel wide.
    pixel = 2.0 / side
    sky = colour
    sky = sky + stars(star_table, x, y, z, 1 / (8 * pixel), 0.9, 0.09, 0) * 0.9
    sky = sky + stars(star_table, x, y, z, 1 / (20 * pixel), 0.9, 0.05, 500) * 1.6
    # Dust hides part of the faint stars behind it; the brightest shine through.
    sky = sky * (1 - 0.35 * dust)[..., None] + stars(star_table, x, y, z, 1 / (50 * pixel), 0.9, 0.03, 1000) * 3.0
    # A soft shoulder keeps bright cores from clipping hard; then gamma.
    sky = 1 - np.exp(-1.6 * sky)
    sky = np.power(np.clip(sky, 0, 1), 1 / 2.2)
    return (sky * 255 + 0.5).astype(np.uint8)


def main():
    args = generator_cli.parse_out_root(
        "Makes the six nebula cube faces",
        lambda p: (p.add_argument("--side", type=int, default=SIDE, help="face side in pixels (even)"),
                   p.add_argument("--palette", choices=sorted(PALETTES), default="desat")))
    if args.side < 2 or args.side % 2:
        sys.exit("the face side must be even and at least 2")
    palette = PALETTES[args.palette]
    table = LatticeTable3(palette.seed, 64)
    star_table = LatticeTable3(palette.seed + 1, 128)
    stem = f"data/effects/skybox/spacescape_{args.palette}_nebula_complex/{args.palette}_nebula_complex_"
    for face in ("negx", "posx", "negy", "posy", "negz", "posz"):
        path = generator_cli.output_path(args.out, stem + face + ".png")
        Image.fromarray(render_face(table, star_table, palette, face, args.side), "RGB").save(path, format="PNG", optimize=False, compress_level=9)


if __name__ == "__main__":
    main()
