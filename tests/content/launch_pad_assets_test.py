#!/usr/bin/python3
"""Checks the launch scene's content: the rocket model, replaying how the scene places it and where it
hangs its flames and smoke, and the asphalt maps of the floor; saves a preview picture of the rocket.

Usage: launch_pad_assets_test.py GENERATED_ROOT ARTIFACT_DIR
"""
import math
import os
import sys
import unittest

import numpy
from PIL import Image

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tools"))
from assets.render_preview import Model, render_sheet  # noqa: E402
from generated_assets_test import LoaderSubset  # noqa: E402
from gltf_reading import GltfFile  # noqa: E402

ROOT = ARTIFACTS = None
ROCKET = "data/models/modelhub/gslv_mk3/scene.gltf"
ASPHALT = "data/materials/asphalt13"
ASPHALT_MAPS = ["Asphalt13_diffuse_4k.jpg", "Asphalt_13_ao_4k.jpg", "Asphalt_13_normal_4k.jpg",
                "Asphalt_13_roughness__4k.jpg"]
NOZZLE_MATERIAL = "Nozzle Metal"
TABLE_NODE = 10  # glTF node 9, beside the rocket under the master node

# The scene's cylinders: node, start and end in the node's frame, radius at the start.
FLAMES = [(4, (0, 0, -19.55), (0, 0, -39.55), 0.7),
          (8, (0, 0, 10), (0, 0, -890), 21.0),
          (8, (112, 0, 10), (112, 0, -890), 21.0)]
# The flames' radii at their far ends.
FLAME_END_RADII = {4: 0.8, 8: 40.0}
SMOKE = [(4, (0, 0, -1.5), (0, 0, -18.5), 1.22 + 0.061 * j) for j in (0, 1)]
EXIT_TOLERANCE = 0.02  # metres


def _translation(v):
    m = numpy.eye(4)
    m[:3, 3] = v
    return m


def _rotation_z(angle):
    m = numpy.eye(4)
    c, s = math.cos(angle), math.sin(angle)
    m[:2, :2] = [[c, -s], [s, c]]
    return m


def _node_matrix(node):
    m = numpy.array(node.get("matrix", numpy.eye(4).T.reshape(-1)), dtype=float).reshape(4, 4).T
    t = _translation(node.get("translation", (0, 0, 0)))
    x, y, z, w = node.get("rotation", (0, 0, 0, 1))
    r = numpy.eye(4)
    r[:3, :3] = [[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
                 [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
                 [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]]
    return m @ t @ r @ numpy.diag(list(node.get("scale", (1, 1, 1))) + [1])


class LoadedRocket:
    """The file as the engine's container holds it: master node 0, glTF node i at i + 1, top nodes under
    the master, one transform per node; and the launch scene's placement of node 1."""

    def __init__(self, model):
        self.model = model
        nodes = model.doc["nodes"]
        self.local = [numpy.eye(4)] + [_node_matrix(n) for n in nodes]
        self.meshes = [None] + [n.get("mesh") for n in nodes]
        self.children = [[]] + [[c + 1 for c in n.get("children", [])] for n in nodes]
        self.parent = [-1] * len(self.local)
        for index, children in enumerate(self.children):
            for child in children:
                self.parent[child] = index
        for index in range(1, len(self.local)):
            if self.parent[index] < 0:
                self.parent[index] = 0
                self.children[0].append(index)
        self.materials = [m["name"] for m in model.doc["materials"]]

    def world(self, index):
        chain = []
        while index >= 0:
            chain.append(index)
            index = self.parent[index]
        matrix = numpy.eye(4)
        for node in reversed(chain):
            matrix = matrix @ self.local[node]
        return matrix

    def subtree(self, index):
        found = [index]
        for child in self.children[index]:
            found += self.subtree(child)
        return found

    def primitive_points(self, index, material=None):
        """World positions of a node's own vertices (reached through the index lists), per primitive."""
        if self.meshes[index] is None:
            return []
        world = self.world(index)
        found = []
        for primitive in self.model.doc["meshes"][self.meshes[index]]["primitives"]:
            if material is not None and self.materials[primitive["material"]] != material:
                continue
            positions = self.model.accessor(primitive["attributes"]["POSITION"]).astype(numpy.float64)
            points = positions[self.model.accessor(primitive["indices"]).reshape(-1)]
            found.append((numpy.c_[points, numpy.ones(len(points))] @ world.T)[:, :3])
        return found

    def points(self, index=0):
        return numpy.concatenate([p for node in self.subtree(index) for p in self.primitive_points(node)])

    def box(self, index):
        points = self.points(index)
        return points.min(axis=0), points.max(axis=0)

    def place(self):
        """The scene's placement: scale, centre on node 1's box, lift by the lowest point, half turn."""
        t = self.local[1].copy()
        t[:, :3] *= 0.001
        self.local[1] = t
        low, high = self.box(1)
        self.local[1] = self.local[1] @ _translation(-(low + high) / 2)
        low, _ = self.box(0)
        self.local[1] = self.local[1] @ _translation((0, -low[1], 0))
        self.local[1] = self.local[1] @ _rotation_z(math.pi)

    def nozzle_exits(self):
        """(node, centre, radius) of every nozzle's open end: the ring of its lowest vertices."""
        exits = []
        for index in range(len(self.local)):
            for points in self.primitive_points(index, NOZZLE_MATERIAL):
                ring = points[points[:, 1] < points[:, 1].min() + 1e-6]
                centre = ring.mean(axis=0)
                exits.append((index, centre, numpy.linalg.norm((ring - centre)[:, [0, 2]], axis=1).mean()))
        return exits

    def cylinder(self, node, start, end, radius):
        """World start centre, unit direction and start radius of a cylinder made in a node's frame."""
        world = self.world(node)
        a = (world @ numpy.append(start, 1.0))[:3]
        b = (world @ numpy.append(end, 1.0))[:3]
        return a, (b - a) / numpy.linalg.norm(b - a), radius * numpy.linalg.norm(world[:3, 0])


class RocketModel(unittest.TestCase):
    def setUp(self):
        self.model = GltfFile(os.path.join(ROOT, ROCKET))
        self.rocket = LoadedRocket(self.model)
        self.rocket.place()

    def test_loads_within_the_loader_subset_with_a_modest_triangle_count(self):
        LoaderSubset().check(self, self.model)
        drawn = sum(len(p) for node in range(len(self.rocket.local)) for p in self.rocket.primitive_points(node))
        self.assertTrue(1000 <= drawn // 3 <= 10000, drawn // 3)
        self.assertEqual(self.rocket.subtree(0), [0] + self.rocket.subtree(1) + [TABLE_NODE],
                         "node 1 carries the whole rocket; the launch table stands apart and stays on the pad")

    def test_placed_rocket_stands_upright_at_the_origin(self):
        points = self.rocket.points(1)
        low, high = points.min(axis=0), points.max(axis=0)
        height = high[1] - low[1]
        self.assertTrue(35 < height < 50, f"a launcher some 40 m tall, not {height}")
        self.assertLess(max(high[0] - low[0], high[2] - low[2]), height / 3, "its long axis is vertical")
        self.assertAlmostEqual(low[1], 0.0, places=6)
        numpy.testing.assert_allclose(((low + high) / 2)[[0, 2]], 0.0, atol=1e-6)
        # Nose up: the top metre is the fairing's slim tip; the lowest points are the booster nozzles.
        tip = points[points[:, 1] > high[1] - 1.0]
        self.assertLess(numpy.abs(tip[:, [0, 2]]).max(), 1.0)
        nozzles = numpy.concatenate([p for node in range(len(self.rocket.local))
                                     for p in self.rocket.primitive_points(node, NOZZLE_MATERIAL)])
        self.assertAlmostEqual(nozzles[:, 1].min(), low[1], places=6)

    def test_flames_and_smoke_start_at_nozzle_exits_and_point_down(self):
        exits = self.rocket.nozzle_exits()
        fed = set()
        for kind, cylinders, radius_range in (("flame", FLAMES, (0.95, 1.05)), ("smoke", SMOKE, (1.0, 1.5))):
            for node, start, end, radius in cylinders:
                with self.subTest(kind=kind, node=node, start=start):
                    centre, direction, world_radius = self.rocket.cylinder(node, start, end, radius)
                    self.assertLess(direction[1], -0.9999, "straight down")
                    nozzle, exit_centre, exit_radius = min(exits, key=lambda e: numpy.linalg.norm(e[1] - centre))
                    self.assertLess(numpy.linalg.norm(exit_centre - centre), EXIT_TOLERANCE)
                    self.assertTrue(radius_range[0] <= world_radius / exit_radius <= radius_range[1],
                                    (world_radius, exit_radius))
                    if kind == "flame":
                        fed.add(nozzle)
        self.assertEqual(len(fed), 3, "one flame each for the core and the two boosters")

    def test_flames_burn_clear_of_the_table_down_to_the_floor(self):
        # The scene lays the floor at the model's lowest point; the flames must show above it from the
        # moment they light, while the rocket still stands.
        floor = self.rocket.points().min(axis=0)[1]
        flames = []
        for node, start, end, radius in FLAMES:
            centre, direction, start_radius = self.rocket.cylinder(node, start, end, radius)
            _, _, end_radius = self.rocket.cylinder(node, start, end, FLAME_END_RADII[node])
            length = numpy.linalg.norm(numpy.subtract(end, start)) * start_radius / radius
            flames.append((centre, direction, start_radius, end_radius, length))
            self.assertGreater(centre[1] - floor, 5.0, f"metres of flame in sight under node {node}'s nozzle")
        corners = self.rocket.points(TABLE_NODE)
        self.assertAlmostEqual(corners[:, 1].min(), floor, places=6, msg="the table's feet stand on the floor")
        # Points across every face of the table, not only its corners: a girder may cross a flame.
        weights = numpy.array([(i, j, 8 - i - j) for i in range(9) for j in range(9 - i)]) / 8.0
        table = numpy.einsum("wk,tkc->twc", weights, corners.reshape(-1, 3, 3)).reshape(-1, 3)
        for centre, direction, start_radius, end_radius, length in flames:
            depth = (table - centre) @ direction
            across = numpy.linalg.norm((table - centre) - numpy.outer(depth, direction), axis=1)
            reach = start_radius + (end_radius - start_radius) * numpy.clip(depth / length, 0, 1)
            inside = (depth > 0) & (depth < centre[1] - floor) & (across < reach)
            self.assertFalse(inside.any(), f"the table reaches into the flame at {table[inside][:3]}")

    def test_lift_off_raises_and_separation_drops_the_parts(self):
        probe = 3  # the fairing
        before = self.rocket.world(probe)[:3, 3]
        base = self.rocket.local[1].copy()
        self.rocket.local[1] = base @ _translation((0, 0, 1))
        numpy.testing.assert_allclose(self.rocket.world(probe)[:3, 3] - before, (0, 1, 0), atol=1e-9)
        self.rocket.local[1] = base

        parts = {6: (0, 1, -1), 8: (0, -10, -10)}
        moved = {}
        for node, offset in parts.items():
            origin = self.rocket.world(node)[:3, 3]
            self.rocket.local[node] = self.rocket.local[node] @ _translation(offset)
            moved[node] = self.rocket.world(node)[:3, 3] - origin
        for node, shift in moved.items():
            self.assertLess(shift[1], 0, f"node {node} drops")
        self.assertAlmostEqual(numpy.linalg.norm(moved[8]) / numpy.linalg.norm(moved[6]), 10.0, places=6)
        self.assertLess(moved[6][2] * moved[8][2], 0, "core and boosters drift to opposite sides")

    def test_preview(self):
        sheet = render_sheet(Model(os.path.join(ROOT, ROCKET)), 320)
        os.makedirs(ARTIFACTS, exist_ok=True)
        Image.fromarray(sheet).save(os.path.join(ARTIFACTS, "rocket_preview.png"))
        pixels = sheet.astype(int)
        red, green, blue = pixels[..., 0], pixels[..., 1], pixels[..., 2]
        orange = (red > 120) & (red > 1.8 * blue) & (green < 0.7 * red)
        white = numpy.all(pixels > 150, axis=-1)
        self.assertGreater(orange.sum(), 2000, "the boosters show")
        self.assertGreater(white.sum(), 3000, "the white body shows")


class AsphaltMaps(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.maps = {}
        for name in ASPHALT_MAPS:
            path = os.path.join(ROOT, ASPHALT, name)
            with open(path, "rb") as stream:
                magic = stream.read(2)
            picture = Image.open(path)
            cls.maps[name] = (magic, picture.format, picture.mode, picture.size,
                              numpy.asarray(picture).astype(numpy.float64) / 255.0)

    def test_formats_and_tiling(self):
        for name, (magic, kind, mode, size, pixels) in self.maps.items():
            with self.subTest(name):
                self.assertEqual((magic, kind, mode), (b"\xff\xd8", "JPEG", "RGB"))
                self.assertEqual(size[0], size[1])
                self.assertIn(size[0], (512, 1024, 2048), "square and small enough to load quickly")
                for axis in (0, 1):
                    steps = numpy.abs(numpy.diff(pixels, axis=axis)).mean()
                    seam = numpy.abs(numpy.take(pixels, 0, axis=axis) - numpy.take(pixels, -1, axis=axis)).mean()
                    self.assertLess(seam, 1.5 * steps, f"the tile repeats without a seam along axis {axis}")

    def test_each_map_holds_what_its_slot_reads(self):
        colour = self.maps["Asphalt13_diffuse_4k.jpg"][-1]
        occlusion = self.maps["Asphalt_13_ao_4k.jpg"][-1]
        normals = self.maps["Asphalt_13_normal_4k.jpg"][-1] * 2 - 1
        metallic_roughness = self.maps["Asphalt_13_roughness__4k.jpg"][-1]

        luminance = colour.mean(axis=-1)
        self.assertTrue(0.12 < luminance.mean() < 0.4, "dark grey asphalt")
        self.assertLess((colour.max(axis=-1) - colour.min(axis=-1)).mean(), 0.05, "nearly colourless")
        self.assertGreater(luminance.std(), 0.04, "chips and stains, not a flat colour")

        mean_normal = normals.reshape(-1, 3).mean(axis=0)
        self.assertGreater(mean_normal[2], 0.85, "the normals point out of the surface")
        self.assertLess(numpy.abs(mean_normal[:2]).max(), 0.03, "and do not lean to one side")
        self.assertGreater((normals[..., 2] > 0).mean(), 0.999)

        self.assertTrue(0.6 < occlusion[..., 0].mean() < 0.95)
        self.assertGreater(numpy.corrcoef(occlusion[..., 0].ravel(), luminance.ravel())[0, 1], 0.2,
                           "occlusion darkens the same cracks and gaps the colour shows")
        self.assertTrue(0.6 < metallic_roughness[..., 1].mean() < 1.0, "rough")
        self.assertLess(metallic_roughness[..., 2].max(), 0.1, "not metal")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    ROOT, ARTIFACTS = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
