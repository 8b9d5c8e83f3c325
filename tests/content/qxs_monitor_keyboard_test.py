#!/usr/bin/python3
"""Checks the CRT monitor and the synthesizer keyboard of the train scene against what the scene does
with them: the screen plane it adds to the monitor, and the parts of the keyboard it merges into
instances and lights key by key; saves preview pictures of both.

Usage: qxs_monitor_keyboard_test.py GENERATED_ROOT ARTIFACT_DIR
"""
import math
import os
import sys
import unittest

import numpy
from PIL import Image

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tools"))
from assets.render_preview import Model, render_view  # noqa: E402
from generated_assets_test import LoaderSubset  # noqa: E402
from gltf_reading import GltfFile  # noqa: E402

ROOT = ARTIFACTS = None
CRT = "data/models/modelhub/crt_monitor/crt.gltf"
KEYBOARD = "data/models/quelmark/qxs/keyboard.gltf"

# The keyboard's key sets, octave by octave, and the group of the top C.
BLACK = {12 * o + s for o in range(5) for s in (1, 3, 6, 8, 10)}
WHITE_CEFB = {12 * o + s for o in range(5) for s in (0, 4, 5, 11)} | {60}
WHITE_DGA = {12 * o + s for o in range(5) for s in (2, 7, 9)}
KEY_GROUPS = [WHITE_CEFB - {60}, BLACK, WHITE_DGA, {60}]
HIDDEN_EXTRAS = ["Camera", "Camera_001", "Camera_002", "Lamp", "Floppy_Drive_001"]


def rotation(angle, axis):
    c, s = math.cos(angle), math.sin(angle)
    m = numpy.eye(4)
    i, j = {"x": (1, 2), "y": (2, 0), "z": (0, 1)}[axis]
    m[i, i], m[i, j], m[j, i], m[j, j] = c, -s, s, c
    return m


def screen_corners(low, high):
    """The scene's screen on a monitor of bounding box low..high: the corners of a square of side
    0.75 x depth in the plane y = 0, in the order (-,-), (+,-), (+,+), (-,+) of its (u, v) texture
    axes, turned and moved as the scene does it."""
    size = (high[2] - low[2]) * 0.75
    matrix = rotation(-1.5707964, "x") @ rotation(1.5707964, "z") @ numpy.diag([1.0, 0.88, 0.95, 1.0])
    matrix = matrix @ rotation(-0.075, "x")
    place = numpy.eye(4)
    place[0, 3] = high[0] * 0.833
    corners = [(-1, -1), (1, -1), (1, 1), (-1, 1)]
    points = numpy.array([(u * size / 2, 0.0, v * size / 2, 1.0) for u, v in corners])
    return (points @ (place @ matrix).T)[:, :3]


def ray_hits(triangles, origin, direction):
    """Distances along the ray to every triangle it crosses (Moller-Trumbore over all triangles)."""
    a, b, c = triangles[:, 0], triangles[:, 1], triangles[:, 2]
    e1, e2 = b - a, c - a
    p = numpy.cross(direction, e2)
    det = numpy.einsum("ij,ij->i", e1, p)
    ok = numpy.abs(det) > 1e-12
    inv = numpy.where(ok, 1.0 / numpy.where(ok, det, 1.0), 0.0)
    s = origin - a
    u = numpy.einsum("ij,ij->i", s, p) * inv
    q = numpy.cross(s, e1)
    v = (q @ direction) * inv
    t = numpy.einsum("ij,ij->i", e2, q) * inv
    hit = ok & (u >= 0) & (v >= 0) & (u + v <= 1) & (t > 1e-6)
    return t[hit], numpy.nonzero(hit)[0]


def triangles_of(model, materials=None):
    """All world-space triangles (n, 3, 3) and the material name of each."""
    names = [m["name"] for m in model.doc["materials"]]
    found = [(t, names[i]) for t, _, i in model.triangles if materials is None or names[i] in materials]
    triangles = numpy.concatenate([t for t, _ in found])
    labels = numpy.concatenate([[name] * len(t) for t, name in found])
    return triangles, labels


def save_views(model, name, views, size=360):
    points = numpy.concatenate([t.reshape(-1, 3) for t, _, _ in model.triangles])
    centre = (points.min(axis=0) + points.max(axis=0)) / 2
    reach = numpy.linalg.norm(points.max(axis=0) - points.min(axis=0)) * 1.6
    pictures = []
    for direction in views:
        d = numpy.array(direction) / numpy.linalg.norm(direction)
        pictures.append(render_view(model, centre + d * reach, centre, size))
    sheet = numpy.clip(numpy.rint(numpy.concatenate(pictures, axis=1) * 255), 0, 255).astype(numpy.uint8)
    os.makedirs(ARTIFACTS, exist_ok=True)
    Image.fromarray(sheet).save(os.path.join(ARTIFACTS, name))
    return sheet


class CrtMonitor(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.file = GltfFile(os.path.join(ROOT, CRT))
        cls.model = Model(os.path.join(ROOT, CRT))
        cls.triangles, cls.labels = triangles_of(cls.model)
        points = cls.triangles.reshape(-1, 3)
        cls.low, cls.high = points.min(axis=0), points.max(axis=0)
        cls.screen = screen_corners(cls.low, cls.high)

    def test_loader_subset_and_parts(self):
        LoaderSubset().check(self, self.file)
        nodes = self.file.doc["nodes"]
        self.assertEqual([nodes[i]["name"] for i in self.file.doc["scenes"][0]["nodes"]], ["Monitor"])
        self.assertEqual(len({n["name"] for n in nodes}), len(nodes), "node names are unique")
        self.assertEqual(set(self.labels), {"Case_Plastic", "Tube_Glass", "Black_Plastic", "Power_LED"})

    def test_about_a_hundred_units_tall_on_a_flat_foot(self):
        extent = self.high - self.low
        self.assertTrue(85.0 <= extent[1] <= 105.0, extent)
        self.assertTrue(extent[0] > 0.8 * extent[2], "a deep tube behind the face")
        foot = self.triangles[self.triangles[..., 1].min(axis=1) < self.low[1] + 0.01]
        self.assertGreater(len(foot), 10, "the lowest point is a flat base, not a corner")

    def test_screen_faces_plus_x_leaning_back(self):
        u_axis = self.screen[1] - self.screen[0]
        v_axis = self.screen[3] - self.screen[0]
        # Seen from the side where u runs right and v runs up (a framebuffer picture upright).
        facing = numpy.cross(u_axis, v_axis)
        facing /= numpy.linalg.norm(facing)
        self.assertGreater(facing[0], 0.99)
        self.assertTrue(0.03 < facing[1] < 0.1, "tilted up a little, like the face behind it")
        self.assertAlmostEqual(abs(facing[2]), 0.0, places=6)

    def test_screen_lies_inside_the_models_box(self):
        """The scene measures the monitor's box every frame with the screen under it: it must not grow."""
        self.assertTrue(numpy.all(self.screen >= self.low) and numpy.all(self.screen <= self.high), self.screen)

    def test_screen_sits_just_in_front_of_the_glass_and_nothing_covers_it(self):
        facing = numpy.cross(self.screen[1] - self.screen[0], self.screen[3] - self.screen[0])
        facing /= numpy.linalg.norm(facing)
        centre = self.screen.mean(axis=0)
        samples = [centre] + [centre + (corner - centre) * 0.97 for corner in self.screen]
        gaps = []
        for point in samples:
            with self.subTest(point=point):
                ahead, _ = ray_hits(self.triangles, point, facing)
                self.assertEqual(len(ahead), 0, "the bezel or case covers the screen here")
                behind, which = ray_hits(self.triangles, point, -facing)
                self.assertGreater(len(behind), 0)
                nearest = numpy.argmin(behind)
                self.assertEqual(self.labels[which[nearest]], "Tube_Glass")
                self.assertTrue(0.05 < behind[nearest] < 2.0, behind[nearest])
                gaps.append(behind[nearest])
        glass = self.triangles[self.labels == "Tube_Glass"].reshape(-1, 3)
        glass_centre = (glass.min(axis=0) + glass.max(axis=0)) / 2
        numpy.testing.assert_allclose(centre[1:], glass_centre[1:], atol=0.5, err_msg="centred on the glass")
        self.assertLess(gaps[0], 0.6, "the glass centre lies just behind the screen's centre")

    def test_preview(self):
        sheet = save_views(self.model, "crt_monitor_preview.png",
                           [(0.8, 0.35, -0.6), (1.0, 0.05, 0.0), (0.0, 0.05, 1.0), (-0.7, 0.4, 0.6)])
        beige = (sheet[..., 0] > 110) & (sheet[..., 0] > sheet[..., 2] + 25)
        self.assertGreater(beige.sum(), 20000, "the case reads beige")


class Keyboard(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.file = GltfFile(os.path.join(ROOT, KEYBOARD))
        cls.nodes = {n["name"]: n for n in cls.file.doc["nodes"]}
        cls.model = Model(os.path.join(ROOT, KEYBOARD))

    def mesh_of(self, name):
        return self.nodes[name]["mesh"]

    def test_loader_subset_and_every_part_the_scene_looks_up_under_one_parent(self):
        LoaderSubset().check(self, self.file)
        doc = self.file.doc
        self.assertEqual(len(self.nodes), len(doc["nodes"]), "node names are unique")
        names = ([f"Knob_{k:03d}" for k in range(36)] + [f"Fader_{k:03d}" for k in range(6)]
                 + [f"Key_{k:02d}" for k in range(61)] + HIDDEN_EXTRAS)
        top = [doc["nodes"][i] for i in doc["scenes"][0]["nodes"]]
        self.assertEqual([n["name"] for n in top], ["Synth"])
        children = {doc["nodes"][i]["name"] for i in top[0]["children"]}
        # Merged parts keep their own placement as instances of the first: they need one frame.
        self.assertLessEqual(set(names), children)
        for name in names:
            self.assertNotIn("children", self.nodes[name], name)
            self.assertNotIn("scale", self.nodes[name], name)

    def test_series_share_their_meshes(self):
        knobs = {self.mesh_of(f"Knob_{k:03d}") for k in range(12, 36)}
        self.assertEqual(len(knobs), 1, "knobs 012 to 035 are drawn with knob 012's mesh")
        faders = [self.mesh_of(f"Fader_{k:03d}") for k in range(6)]
        self.assertEqual(faders[3:], faders[:3], "faders 003, 004, 005 look like 000, 001, 002")
        self.assertEqual(len(set(faders)), 3)

    def test_four_key_groups_each_with_its_own_mesh_and_material(self):
        self.assertEqual(set().union(*KEY_GROUPS), set(range(61)))
        meshes = self.file.doc["meshes"]
        group_meshes, group_materials = [], []
        for group in KEY_GROUPS:
            found = {self.mesh_of(f"Key_{k:02d}") for k in group}
            self.assertEqual(len(found), 1, f"keys {sorted(group)} share one mesh")
            mesh = found.pop()
            self.assertEqual(len(meshes[mesh]["primitives"]), 1)
            group_meshes.append(mesh)
            group_materials.append(meshes[mesh]["primitives"][0]["material"])
        self.assertEqual(len(set(group_meshes)), 4)
        self.assertEqual(len(set(group_materials)), 4)
        # Each key material lights only its own group: nothing else is drawn with it.
        users = [p["material"] for i, m in enumerate(meshes) if i not in group_meshes for p in m["primitives"]]
        self.assertFalse(set(users) & set(group_materials))

    def test_size_and_a_piano_keyboard(self):
        points = numpy.concatenate([t.reshape(-1, 3) for t, _, _ in self.model.triangles])
        low, high = points.min(axis=0), points.max(axis=0)
        self.assertTrue(0.09 <= high[0] - low[0] <= 0.11, (low, high))
        self.assertAlmostEqual(low[1], 0.0, places=6)
        self.assertLess(high[1] - low[1], 0.02)
        shapes = {}
        for k in (0, 1):
            accessor = self.file.doc["meshes"][self.mesh_of(f"Key_{k:02d}")]["primitives"][0]["attributes"]["POSITION"]
            shapes[k] = self.file.accessor(accessor)
        white, black = (shapes[k].max(axis=0) - shapes[k].min(axis=0) for k in (0, 1))
        self.assertGreater(white[2], 1.4 * black[2], "white keys are longer")
        self.assertGreater(white[0], 1.4 * black[0], "and wider")
        places = numpy.array([self.nodes[f"Key_{k:02d}"]["translation"] for k in range(61)])
        self.assertTrue(numpy.all(numpy.diff(places[:, 0]) > 0), "keys rise in pitch to the right (+x)")
        for k in BLACK:
            black_top = places[k][1] + shapes[1][:, 1].max()
            white_top = places[k - 1][1] + shapes[0][:, 1].max()
            self.assertGreater(black_top - white_top, 0.0005, f"black key {k} stands above the white keys")

    def test_preview(self):
        sheet = save_views(self.model, "synth_keyboard_preview.png",
                           [(-0.3, 0.6, 1.0), (0.0, 1.0, 0.25), (0.0, 0.15, 1.0), (0.5, 0.5, -1.0)])
        ivory = (sheet.min(axis=-1) > 100) & (sheet.max(axis=-1) - sheet.min(axis=-1).astype(int) < 25)
        self.assertGreater(ivory.sum(), 10000, "rows of ivory keys")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    ROOT, ARTIFACTS = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
