#!/usr/bin/python3
"""Makes the flat-shaded cube that the cube formation and the greeting letters instance by the hundred:
data/models/quelmark/cube_flat/cube_flat.glb.

One node "Cube" holding one mesh of one primitive with the material "Material": the scenes find them
as "cube_flat-Cube" and "Material" after a wrapped load. The cube spans -1 to 1 on every axis (the
scenes scale its wrapping node by 0.5 to a unit cube); each face has its own four corners and the full
texture square. The material is plain light grey: the scenes set metallic, roughness and per-instance
emission themselves.
"""
import os
import sys

import numpy

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from assets.gltf_writer import single_mesh_document  # noqa: E402
from assets.low_poly_mesh import Mesh  # noqa: E402
from common.generator_cli import output_path, parse_out_root  # noqa: E402

OUTPUT = "data/models/quelmark/cube_flat/cube_flat.glb"

# (normal, u axis): u runs along the face so that every face reads upright from outside.
FACES = [
    ((1, 0, 0), (0, 0, -1)), ((-1, 0, 0), (0, 0, 1)),
    ((0, 1, 0), (1, 0, 0)), ((0, -1, 0), (1, 0, 0)),
    ((0, 0, 1), (1, 0, 0)), ((0, 0, -1), (-1, 0, 0)),
]


def cube_mesh():
    mesh = Mesh()
    for normal, u_axis in FACES:
        n = numpy.array(normal, dtype=float)
        u = numpy.array(u_axis, dtype=float)
        v = numpy.cross(u, n)
        corners = [n + su * u + sv * v for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1))]
        mesh.add_planar_polygon(corners, n, u, 2.0, offset=(0.5, 0.5))
    return mesh


def build():
    attributes, indices = cube_mesh().attributes(tangents=False)
    return single_mesh_document("Cube", "Material", attributes, indices, (0.8, 0.8, 0.8, 1.0), 0.0, 0.5)


def main():
    args = parse_out_root(__doc__)
    build().write_glb(output_path(args.out, OUTPUT))


if __name__ == "__main__":
    main()
