#!/usr/bin/python3
"""Makes the diffuse environment of the image-based lighting: the irradiance of the default nebula sky.

Output: data/objects3d/environments/doge2/diffuse/diffuse_<face>.hdr, <face> in negx posx negy posy negz
posz, Radiance RGBE (flat scan lines), SIDE x SIDE, rows from the top, faces in the sky's cube-map
convention. Each texel holds the cosine-weighted mean of the sky's linear radiance over the hemisphere
around its direction (irradiance / pi), so a white diffuse surface facing it reflects that colour.

The sky is rendered again by the nebula generator's own functions at SOURCE_SIDE, which keeps the
nebula and averages the stars into it; the result is the same every run.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from tools.assets.make_nebula_cube import PALETTES, face_directions, render_face  # noqa: E402
from tools.common import generator_cli  # noqa: E402
from tools.common.noise import LatticeTable3  # noqa: E402

FOLDER = "data/objects3d/environments/doge2/diffuse/"
FACES = ("negx", "posx", "negy", "posy", "negz", "posz")
SIDE = 32
SOURCE_SIDE = 64


def texel_solid_angles(side):
    """Solid angle of every texel of a cube face of the given side (the same on every face)."""
    centres = (np.arange(side, dtype=np.float64) + 0.5) / side * 2 - 1
    s, t = np.meshgrid(centres, centres)
    return (2.0 / side) ** 2 / np.power(1 + s * s + t * t, 1.5)


def sky_samples():
    """Directions (n x 3), linear radiance (n x 3) and solid angles (n) of every source texel."""
    palette = PALETTES["desat"]
    table = LatticeTable3(palette.seed, 64)
    star_table = LatticeTable3(palette.seed + 1, 128)
    weight = texel_solid_angles(SOURCE_SIDE).ravel()
    directions, radiance, weights = [], [], []
    for face in FACES:
        x, y, z = face_directions(face, SOURCE_SIDE)
        directions.append(np.stack([x.ravel(), y.ravel(), z.ravel()], axis=1).astype(np.float64))
        pixels = render_face(table, star_table, palette, face, SOURCE_SIDE).reshape(-1, 3).astype(np.float64) / 255.0
        radiance.append(np.power(pixels, 2.2))
        weights.append(weight)
    return np.concatenate(directions), np.concatenate(radiance), np.concatenate(weights)


def irradiance_face(face, directions, radiance, weights):
    x, y, z = face_directions(face, SIDE)
    normals = np.stack([x.ravel(), y.ravel(), z.ravel()], axis=1).astype(np.float64)
    cosines = np.clip(normals @ directions.T, 0.0, None) * weights
    # The integral of the cosine over the hemisphere is pi, so this is irradiance / pi.
    return ((cosines @ radiance) / np.pi).reshape(SIDE, SIDE, 3)


def to_rgbe(colours):
    """Radiance RGBE bytes of float colours (rows x columns x 3)."""
    brightest = colours.max(axis=2)
    mantissa, exponent = np.frexp(brightest)
    scale = np.where(brightest > 1e-32, mantissa * 256.0 / np.where(brightest > 1e-32, brightest, 1.0), 0.0)
    rgbe = np.zeros(colours.shape[:2] + (4,), dtype=np.uint8)
    rgbe[..., :3] = np.clip(colours * scale[..., None], 0, 255).astype(np.uint8)
    rgbe[..., 3] = np.where(brightest > 1e-32, exponent + 128, 0).astype(np.uint8)
    return rgbe


def write_hdr(path, colours):
    rows, columns = colours.shape[:2]
    header = f"#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y {rows} +X {columns}\n".encode("ascii")
    with open(path, "wb") as out:
        out.write(header)
        out.write(to_rgbe(colours).tobytes())


def main():
    args = generator_cli.parse_out_root("Makes the six diffuse environment faces")
    directions, radiance, weights = sky_samples()
    for face in FACES:
        write_hdr(generator_cli.output_path(args.out, FOLDER + "diffuse_" + face + ".hdr"),
                  irradiance_face(face, directions, radiance, weights))


if __name__ == "__main__":
    main()
