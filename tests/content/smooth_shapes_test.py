#!/usr/bin/python3
"""Checks the smooth-shaded solids of the cartoon models: each encloses the volume it should, wound
outwards, with vertex normals on the side its triangles face, also when placed by a mirroring matrix."""
import math
import os
import sys
import unittest

import numpy

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from assets.smooth_shapes import (box, compose, cylinder, ellipsoid, lathe, rotate, scale, sphere, torus,  # noqa: E402
                                  translate, tube)


def triangles_of(mesh):
    return mesh.positions[mesh.indices], mesh.normals[mesh.indices]


def enclosed_volume(mesh):
    p, _ = triangles_of(mesh)
    return numpy.einsum("ij,ij->", p[:, 0], numpy.cross(p[:, 1], p[:, 2])) / 6


# (name, shape, the volume it encloses, relative tolerance for the faceting)
SHAPES = [
    ("box", box((-1.0, 0.0, 2.0), (2.0, 0.5, 4.0)), 3.0, 1e-9),
    ("sphere", sphere(2.0, 24, 48), 4 / 3 * math.pi * 8, 0.02),
    ("ellipsoid", ellipsoid((1.0, 2.0, 3.0), 24, 48), 4 / 3 * math.pi * 6, 0.02),
    ("cylinder", cylinder(1.5, -1.0, 3.0, 64), math.pi * 1.5 ** 2 * 4.0, 0.01),
    ("cone", cylinder(1.0, 0.0, 3.0, 64, top_radius=0.0), math.pi / 3 * 3.0, 0.01),
    ("frustum", cylinder(1.0, 0.0, 2.0, 64, top_radius=0.5), math.pi * 2.0 / 3 * (1 + 0.5 + 0.25), 0.01),
    ("torus", torus(3.0, 0.5, 96, 32), 2 * math.pi ** 2 * 3.0 * 0.25, 0.01),
    ("tube", tube([(0, 0, 0), (0, 0, 2), (0, 0, 4)], [0.5, 0.5, 0.5], 48, 12),
     math.pi * 0.25 * 4 + 4 / 3 * math.pi * 0.125, 0.02),
    ("mirrored", cylinder(1.0, 0.0, 1.0, 64).transformed(compose(translate(3, 0, 0), scale(-1.0, 2.0, 1.0))),
     math.pi * 2.0, 0.01),
    ("turned", box((0, 0, 0), (1, 2, 3)).transformed(compose(rotate("x", 30), rotate("y", 70), rotate("z", -45))),
     6.0, 1e-9),
]


class SmoothShapes(unittest.TestCase):
    def test_volume_and_outward_winding(self):
        for name, shape, volume, tolerance in SHAPES:
            with self.subTest(name):
                self.assertAlmostEqual(enclosed_volume(shape) / volume, 1.0, delta=tolerance)

    def test_normals_lie_on_the_side_the_triangles_face(self):
        for name, shape, _, _ in SHAPES:
            with self.subTest(name):
                p, n = triangles_of(shape)
                faces = numpy.cross(p[:, 1] - p[:, 0], p[:, 2] - p[:, 0])
                self.assertTrue(numpy.all(numpy.einsum("ij,ikj->ik", faces, n) > 0))
                numpy.testing.assert_allclose(numpy.linalg.norm(shape.normals, axis=1), 1.0, atol=1e-9)

    def test_round_surfaces_are_smooth_and_edges_sharp(self):
        s = sphere(1.0, 12, 24)
        # Averaged over the faces around each point: within a few degrees of the radius, where a flat
        # face's normal would be off by half a ring (7.5 degrees) and more.
        numpy.testing.assert_allclose(s.normals, s.positions, atol=0.05)
        c = cylinder(1.0, 0.0, 1.0, 24)
        side = numpy.abs(c.normals[:, 1]) < 1e-9
        numpy.testing.assert_allclose(c.normals[side], c.positions[side] * (1, 0, 1), atol=1e-9)
        numpy.testing.assert_allclose(numpy.abs(c.normals[~side][:, 1]), 1.0)

    def test_part_of_a_turn_covers_just_its_angles(self):
        half = lathe([[(1.0, 1.0), (1.0, 0.0)]], 12, -math.pi / 2, math.pi / 2)
        self.assertGreaterEqual(half.positions[:, 0].min(), -1e-9)
        self.assertAlmostEqual(half.positions[:, 2].min(), -1.0)
        self.assertAlmostEqual(half.positions[:, 2].max(), 1.0)
        self.assertTrue(numpy.all(half.normals[:, 0] > -1e-9), "the half faces +x")


if __name__ == "__main__":
    unittest.main(verbosity=2)
