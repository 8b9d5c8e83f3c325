#!/usr/bin/python3
"""Makes the shining ball that marks the light of the cube show: data/models/quelmark/sphere/sphere.glb.

One node "Sphere" holding one mesh of one primitive with the material "Ball", smooth (each vertex
carries the sphere's own normal). Its radius is 0.25: the scene scales the ball by its size track
(3 by default), which makes a ball of about 0.75, a third of a cube's side beside the cubes of side
2. 32 segments around and 16 rings keep the outline round at the sizes it is seen.
"""
import math
import os
import sys

import numpy

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from assets.gltf_writer import single_mesh_document  # noqa: E402
from common.generator_cli import output_path, parse_out_root  # noqa: E402

OUTPUT = "data/models/quelmark/sphere/sphere.glb"
RADIUS = 0.25
SEGMENTS = 32
RINGS = 16


def sphere_attributes():
    """Positions, normals and texture coordinates on a (RINGS + 1) x (SEGMENTS + 1) grid, with the
    seam column doubled so that u runs from 0 to 1, and counter-clockwise triangles seen from outside."""
    normals, uvs = [], []
    for ring in range(RINGS + 1):
        polar = math.pi * ring / RINGS
        for segment in range(SEGMENTS + 1):
            around = 2.0 * math.pi * segment / SEGMENTS
            normals.append((math.sin(polar) * math.cos(around), math.cos(polar), -math.sin(polar) * math.sin(around)))
            uvs.append((segment / SEGMENTS, ring / RINGS))
    normals = numpy.array(normals)
    attributes = {"POSITION": normals * RADIUS, "NORMAL": normals, "TEXCOORD_0": numpy.array(uvs)}
    return attributes, sphere_grid_indices(RINGS, SEGMENTS)


def sphere_grid_indices(rings, segments):
    """Counter-clockwise triangles (seen from outside) over a (rings + 1) x (segments + 1) vertex grid
    that runs from pole to pole, leaving out the degenerate halves of the quads at the poles."""
    indices = []
    row = segments + 1
    for ring in range(rings):
        for segment in range(segments):
            a, b = ring * row + segment, (ring + 1) * row + segment
            if ring > 0:
                indices += [a, b, a + 1]
            if ring < rings - 1:
                indices += [a + 1, b, b + 1]
    return numpy.array(indices)


def build():
    attributes, indices = sphere_attributes()
    return single_mesh_document("Sphere", "Ball", attributes, indices, (1.0, 0.95, 0.85, 1.0), 1.0, 0.0)


def main():
    args = parse_out_root(__doc__)
    build().write_glb(output_path(args.out, OUTPUT))


if __name__ == "__main__":
    main()
