#!/usr/bin/python3
"""Makes the bevelled cube that the cube spiral instances four thousand times:
data/models/quelmark/beveled_cube/beveled_cube.glb.

One node "Cube" holding one mesh of one primitive with the material "Material", like the flat cube,
so the scenes treat both alike: the cube spans -1 to 1 on every axis and its edges are cut by a
flat chamfer that catches the light as a thin bright line. 44 triangles (six faces, twelve edge
strips, eight corners): every one of them is drawn once per cube and per shadow face, so the
chamfer stays a single cut. The material is a pale silver, which the scene makes a metal (it sets
metallic, roughness and per-instance emission itself): the spiral takes the colour of the sky it
reflects, so one spiral reads cold in one part of the show and hot in another.
"""
import os
import sys
from itertools import product

import numpy

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from assets.gltf_writer import single_mesh_document  # noqa: E402
from assets.low_poly_mesh import Mesh  # noqa: E402
from common.generator_cli import output_path, parse_out_root  # noqa: E402

OUTPUT = "data/models/quelmark/beveled_cube/beveled_cube.glb"
BEVEL = 0.12
INNER = 1.0 - BEVEL
BASE_COLOR = (0.88, 0.9, 0.95, 1.0)


def _any_axis_across(normal):
    """A texture axis that is not parallel to the normal."""
    axis = numpy.array([0.0, 1.0, 0.0]) if abs(normal[1]) < 0.9 else numpy.array([1.0, 0.0, 0.0])
    return axis


def _face(mesh, axis, sign):
    normal = numpy.zeros(3)
    normal[axis] = sign
    a, b = [k for k in range(3) if k != axis]
    corners = []
    for sa, sb in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
        p = numpy.zeros(3)
        p[axis], p[a], p[b] = sign, sa * INNER, sb * INNER
        corners.append(p)
    mesh.add_planar_polygon(corners, normal, _any_axis_across(normal), 2.0, offset=(0.5, 0.5))


def _edge(mesh, axis, sign_a, sign_b):
    """The strip along `axis` between the faces across the two other axes with the given signs."""
    a, b = [k for k in range(3) if k != axis]
    corners = []
    for along, on_a in ((-1, True), (1, True), (1, False), (-1, False)):
        p = numpy.zeros(3)
        p[axis] = along * INNER
        p[a] = sign_a * (1.0 if on_a else INNER)
        p[b] = sign_b * (INNER if on_a else 1.0)
        corners.append(p)
    normal = numpy.zeros(3)
    normal[a], normal[b] = sign_a, sign_b
    mesh.add_planar_polygon(corners, normal, _any_axis_across(normal / numpy.linalg.norm(normal)), 2.0)


def _corner(mesh, signs):
    signs = numpy.array(signs, dtype=float)
    points = []
    for axis in range(3):
        p = signs * INNER
        p[axis] = signs[axis]
        points.append(p)
    mesh.add_planar_polygon(points, signs, _any_axis_across(signs / numpy.linalg.norm(signs)), 2.0)


def beveled_cube_mesh():
    mesh = Mesh()
    for axis, sign in product(range(3), (1, -1)):
        _face(mesh, axis, sign)
    for axis, sign_a, sign_b in product(range(3), (1, -1), (1, -1)):
        _edge(mesh, axis, sign_a, sign_b)
    for signs in product((1, -1), repeat=3):
        _corner(mesh, signs)
    return mesh


def build():
    attributes, indices = beveled_cube_mesh().attributes(tangents=False)
    return single_mesh_document("Cube", "Material", attributes, indices, BASE_COLOR, 0.0, 0.5)


def main():
    args = parse_out_root(__doc__)
    build().write_glb(output_path(args.out, OUTPUT))


if __name__ == "__main__":
    main()
