#!/usr/bin/python3
"""Makes the nebula cube at a small side and checks that the faces meet without seams where the
OpenGL cube-map lookup puts them side by side: each border pixel is compared with the pixel that
the lookup finds just across the edge. Exits 1 on a seam.

Usage: nebula_cube_seams.py GENERATOR
"""
import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

SIDE = 96
FACES = ("posx", "negx", "posy", "negy", "posz", "negz")


def lookup(direction):
    """Face, column and row that the OpenGL cube-map rules give for a direction."""
    x, y, z = direction
    ax, ay, az = abs(x), abs(y), abs(z)
    if ax >= ay and ax >= az:
        face, sc, tc, ma = ("posx", -z, -y, ax) if x > 0 else ("negx", z, -y, ax)
    elif ay >= az:
        face, sc, tc, ma = ("posy", x, z, ay) if y > 0 else ("negy", x, -z, ay)
    else:
        face, sc, tc, ma = ("posz", x, -y, az) if z > 0 else ("negz", -x, -y, az)
    column = min(int((sc / ma + 1) / 2 * SIDE), SIDE - 1)
    row = min(int((tc / ma + 1) / 2 * SIDE), SIDE - 1)
    return face, column, row


def face_direction(face, sc, tc):
    return {"posx": (1, -tc, -sc), "negx": (-1, -tc, sc), "posy": (sc, 1, tc),
            "negy": (sc, -1, -tc), "posz": (sc, -tc, 1), "negz": (-sc, -tc, -1)}[face]


def main():
    with tempfile.TemporaryDirectory() as root:
        subprocess.run([sys.executable, sys.argv[1], "--out", root, "--side", str(SIDE)], check=True)
        folder = os.path.join(root, "data/effects/skybox/spacescape_desat_nebula_complex")
        images = {f: np.asarray(Image.open(os.path.join(folder, f"desat_nebula_complex_{f}.png")), dtype=float)
                  for f in FACES}
    across, inside = [], []
    step = 1.5 / SIDE * 2  # one and a half pixels in face coordinates
    for face in FACES:
        for i in range(SIDE):
            centre = (i + 0.5) / SIDE * 2 - 1
            # The four borders: left and right columns, top and bottom rows.
            for column, row, sc, tc in ((0, i, -1 - step / 3, centre), (SIDE - 1, i, 1 + step / 3, centre),
                                        (i, 0, centre, -1 - step / 3), (i, SIDE - 1, centre, 1 + step / 3)):
                other, oc, orow = lookup(face_direction(face, sc, tc))
                assert other != face, (face, column, row)
                here = images[face][row, column]
                across.append(np.abs(here - images[other][orow, oc]).mean())
                # One pixel inwards, for scale.
                inward_column = column + (column == 0) - (column == SIDE - 1)
                inward_row = row + (row == 0) - (row == SIDE - 1)
                inside.append(np.abs(here - images[face][inward_row, inward_column]).mean())
    across_mean, inside_mean = float(np.mean(across)), float(np.mean(inside))
    print(f"mean step across edges {across_mean:.2f}, within faces {inside_mean:.2f}")
    if across_mean > 2 * inside_mean + 1:
        sys.exit("the cube faces do not meet")


if __name__ == "__main__":
    main()
