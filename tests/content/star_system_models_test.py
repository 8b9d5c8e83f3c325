#!/usr/bin/python3
"""Checks the content of the star-system model scenes: the launch complex, the planet, the probe and
the sunrise sky; saves preview pictures of the three models and of the unfolded sky.

Usage: star_system_models_test.py GENERATED_ROOT ARTIFACT_DIR
"""
import io
import os
import sys
import unittest

import numpy
from PIL import Image

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tools"))
from assets.make_woofer_planet_model import WOOFER_CENTRE, WOOFER_RADIUS, sphere_direction  # noqa: E402
from assets.render_preview import Model, render_sheet  # noqa: E402
from generated_assets_test import LoaderSubset  # noqa: E402
from gltf_reading import GltfFile  # noqa: E402

ROOT = ARTIFACTS = None
FOLDER = "data/models/quelmark/ko22_zell/"
LAUNCH_PAD = FOLDER + "Launchpad_7.glb"
PLANET = FOLDER + "Woofer Planet 5.glb"
PROBE = FOLDER + "Probe5_textured.glb"
SKY = "data/skybox/quelmark/Launchpad_sunrise/"
FACES = ("negx", "posx", "negy", "posy", "negz", "posz")

# Each file: its one top node, the nodes below it, and the materials the scenes' lighting is tuned to.
STRUCTURE = {
    LAUNCH_PAD: ("Launchpad", ["Ground", "Pad", "LaunchMount", "Rocket", "ServiceTower", "SwingArms",
                               "LightningMasts", "WaterTower", "FuelFarm", "Road"],
                 {"Concrete", "Ground", "Steel Red", "Steel White", "Rocket White", "Rocket Black"}),
    PLANET: ("Planet", ["PlanetBody", "Rings"], {"Planet Surface", "Planet Rings"}),
    PROBE: ("Probe", ["Bus", "HighGainAntenna", "SolarWingLeft", "SolarWingRight", "InstrumentBoom"],
            {"Gold Foil", "Solar Cells", "Dish White"}),
}
# Textured materials and the images they must carry inside the file.
TEXTURED = {LAUNCH_PAD: ["Concrete", "Ground"], PLANET: ["Planet Surface", "Planet Rings"],
            PROBE: ["Gold Foil", "Solar Cells"]}


def world_points(model, material=None):
    """Every vertex of the file in world space (the preview follows the node tree), or one material's."""
    names = [m["name"] for m in model.doc["materials"]]
    found = [t.reshape(-1, 3) for t, _, index in model.triangles if material is None or names[index] == material]
    return numpy.concatenate(found)


def node_points(model, name):
    """World-space vertices of one named node's mesh."""
    gltf_nodes = model.doc["nodes"]
    node = next(n for n in gltf_nodes if n["name"] == name)
    meshes = model.doc["meshes"]
    count = sum(len(meshes[n["mesh"]]["primitives"]) for n in gltf_nodes[:gltf_nodes.index(node)] if "mesh" in n)
    own = len(meshes[node["mesh"]]["primitives"])
    # The preview visits nodes depth first from the root; these files list the top node's children in
    # file order, each with its own mesh, so the primitives come in file order.
    return numpy.concatenate([t.reshape(-1, 3) for t, _, _ in model.triangles[count:count + own]])


class ModelFiles(unittest.TestCase):
    def test_structure_names_and_embedded_textures(self):
        for path, (top, children, materials) in STRUCTURE.items():
            with self.subTest(path):
                model = GltfFile(os.path.join(ROOT, path))
                LoaderSubset().check(self, model)
                nodes = model.doc["nodes"]
                self.assertEqual([nodes[i]["name"] for i in model.doc["scenes"][0]["nodes"]], [top])
                root = next(n for n in nodes if n["name"] == top)
                self.assertEqual([nodes[i]["name"] for i in root["children"]], children)
                self.assertEqual(len(nodes), len(children) + 1)
                names = {m["name"] for m in model.doc["materials"]}
                self.assertLessEqual(materials, names)
                by_name = {m["name"]: m for m in model.doc["materials"]}
                for name in TEXTURED[path]:
                    reference = by_name[name]["pbrMetallicRoughness"]["baseColorTexture"]
                    image = model.doc["images"][model.doc["textures"][reference["index"]]["source"]]
                    self.assertNotIn("uri", image, "images travel inside the .glb")
                    picture = Image.open(io.BytesIO(model.image_bytes(image)))
                    self.assertGreater(numpy.asarray(picture.convert("RGB")).std(), 8, f"{name}: a picture, not a flat colour")


class LaunchPad(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.model = Model(os.path.join(ROOT, LAUNCH_PAD))

    def test_size_ground_and_rocket_on_its_mount(self):
        points = world_points(self.model)
        low, high = points.min(axis=0), points.max(axis=0)
        self.assertTrue(150 <= high[0] - low[0] <= 250 and 150 <= high[2] - low[2] <= 250, (low, high))
        numpy.testing.assert_allclose([(low[0] + high[0]) / 2, (low[2] + high[2]) / 2], 0, atol=1.0)
        ground = node_points(self.model, "Ground")
        self.assertAlmostEqual(ground[:, 1].max(), 0.0, places=4)
        rocket = node_points(self.model, "Rocket")
        mount = node_points(self.model, "LaunchMount")
        numpy.testing.assert_allclose((rocket.min(axis=0) + rocket.max(axis=0))[[0, 2]] / 2, 0, atol=0.01)
        self.assertGreater(rocket[:, 1].max() - rocket[:, 1].min(), 55.0, "a tall, slim rocket")
        self.assertLess(rocket[:, 0].max() - rocket[:, 0].min(), 10.0)
        self.assertLess(abs(rocket[:, 1].min() - mount[:, 1].max()), 3.0, "it stands on the mount")
        tower = node_points(self.model, "ServiceTower")
        self.assertGreater(tower[:, 1].max(), rocket[:, 1].max(), "the tower rises above the rocket")
        below_jib = tower[tower[:, 1] < rocket[:, 1].max()]
        self.assertLess(below_jib[:, 0].max(), rocket[:, 0].min(), "the tower stands beside it, its jib above")

    def test_preview(self):
        sheet = render_sheet(self.model, 320)
        os.makedirs(ARTIFACTS, exist_ok=True)
        Image.fromarray(sheet).save(os.path.join(ARTIFACTS, "launch_pad_7_preview.png"))
        red = (sheet[..., 0] > 110) & (sheet[..., 1] < 60) & (sheet[..., 2] < 60)
        self.assertGreater(red.sum(), 150, "the red tower and mast bands show")


class PlanetAndProbe(unittest.TestCase):
    def test_planet_is_a_ball_of_radius_two_and_a_half_in_thin_rings(self):
        model = Model(os.path.join(ROOT, PLANET))
        body = world_points(model, "Planet Surface")
        radii = numpy.linalg.norm(body, axis=1)
        numpy.testing.assert_allclose(radii, 2.5, atol=1e-4)
        rings = world_points(model, "Planet Rings")
        ring_radii = numpy.linalg.norm(rings, axis=1)
        self.assertTrue(ring_radii.min() > 3.0 and ring_radii.max() < 4.5)
        # Thin: every ring vertex lies within a hair of one plane through the centre.
        normal = numpy.linalg.svd(rings - rings.mean(axis=0))[2][2]
        self.assertLess(numpy.abs(rings @ normal).max(), 0.01)
        sheet = render_sheet(model, 320)
        os.makedirs(ARTIFACTS, exist_ok=True)
        Image.fromarray(sheet).save(os.path.join(ARTIFACTS, "woofer_planet_5_preview.png"))

    def test_the_speaker_cone_darkens_smoothly_without_ridges(self):
        # Ridges on the cone read on screen as a target of concentric bands over the planet.
        model = GltfFile(os.path.join(ROOT, PLANET))
        material = next(m for m in model.doc["materials"] if m["name"] == "Planet Surface")
        texture = model.doc["textures"][material["pbrMetallicRoughness"]["baseColorTexture"]["index"]]
        picture = Image.open(io.BytesIO(model.image_bytes(model.doc["images"][texture["source"]])))
        brightness = numpy.asarray(picture.convert("L"), dtype=float)
        height, width = brightness.shape
        u, v = numpy.meshgrid((numpy.arange(width) + 0.5) / width, (numpy.arange(height) + 0.5) / height)
        x, y, z = sphere_direction(u, v)
        centre = WOOFER_CENTRE
        angle = numpy.arccos(numpy.clip(x * centre[0] + y * centre[1] + z * centre[2], -1, 1))
        edges = numpy.linspace(0.3, 0.85, 23) * WOOFER_RADIUS
        profile = numpy.array([brightness[(angle >= a) & (angle < b)].mean() for a, b in zip(edges, edges[1:])])
        steps = numpy.diff(profile)
        steps = steps[numpy.abs(steps) > 0.5]
        turns = numpy.count_nonzero(numpy.diff(numpy.sign(steps)))
        self.assertLessEqual(turns, 1, f"the cone's brightness from the cap outwards: {numpy.round(profile)}")
        self.assertLess(profile[0], profile[-1], "darkest near the cap, as a funnel")

    def test_probe_is_about_a_unit_across_and_centred(self):
        model = Model(os.path.join(ROOT, PROBE))
        points = world_points(model)
        low, high = points.min(axis=0), points.max(axis=0)
        numpy.testing.assert_allclose((low + high) / 2, 0, atol=1e-5)
        self.assertTrue(0.9 <= (high - low).max() <= 1.25, high - low)
        cells = world_points(model, "Solar Cells")
        self.assertGreater(cells[:, 0].max(), 0.4, "a wing on either side")
        self.assertLess(cells[:, 0].min(), -0.4)
        # The default place of the scene, (5, 5, 5) at scale 1, keeps it clear of the planet's rings.
        self.assertGreater(numpy.linalg.norm(points + 5.0, axis=1).min(), 4.5)
        sheet = render_sheet(model, 320)
        Image.fromarray(sheet).save(os.path.join(ARTIFACTS, "probe5_textured_preview.png"))
        gold = (sheet[..., 0] > 140) & (sheet[..., 1] > 90) & (sheet[..., 2] < 90)
        self.assertGreater(gold.sum(), 300, "the foil of the bus reads gold")


# The cube-map rule of OpenGL: the major axis picks the face, sc and tc run along its columns and
# its rows from the top (the sky box turns the rows of each file over at load).
def face_of(direction):
    x, y, z = direction
    ax, ay, az = abs(x), abs(y), abs(z)
    if ax >= ay and ax >= az:
        return ("posx", -z, -y, ax) if x > 0 else ("negx", z, -y, ax)
    if ay >= az:
        return ("posy", x, z, ay) if y > 0 else ("negy", x, -z, ay)
    return ("posz", x, -y, az) if z > 0 else ("negz", -x, -y, az)


def direction_of(face, sc, tc):
    return {"posx": (1, -tc, -sc), "negx": (-1, -tc, sc), "posy": (sc, 1, tc), "negy": (sc, -1, -tc),
            "posz": (sc, -tc, 1), "negz": (-sc, -tc, -1)}[face]


class SunriseSky(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.faces = {}
        for face in FACES:
            picture = Image.open(os.path.join(ROOT, SKY + face + ".png"))
            cls.faces[face] = (picture.mode, numpy.asarray(picture).astype(numpy.float64))
        cls.side = cls.faces["posx"][1].shape[0]

    def lookup(self, direction):
        face, sc, tc, major = face_of(direction)
        column = min(int((sc / major + 1) / 2 * self.side), self.side - 1)
        row = min(int((tc / major + 1) / 2 * self.side), self.side - 1)
        return self.faces[face][1][row, column]

    def test_faces_are_square_even_rgb_of_one_size(self):
        for face, (mode, pixels) in self.faces.items():
            self.assertEqual(mode, "RGB", face)
            self.assertEqual(pixels.shape, (self.side, self.side, 3), face)
        self.assertEqual(self.side % 2, 0)

    def test_faces_meet_without_seams(self):
        """Each edge pixel against the pixel one step further on, across the edge on the next face."""
        side = self.side
        for face in FACES:
            pixels = self.faces[face][1]
            inner = numpy.abs(numpy.diff(pixels, axis=0)).mean() + numpy.abs(numpy.diff(pixels, axis=1)).mean()
            steps = []
            for k in range(0, side, 4):
                centre = (k + 0.5) / side * 2 - 1
                for column, row, outside in ((0, k, (-1 - 0.5 / side, centre)), (side - 1, k, (1 + 0.5 / side, centre)),
                                             (k, 0, (centre, -1 - 0.5 / side)), (k, side - 1, (centre, 1 + 0.5 / side))):
                    across = self.lookup(direction_of(face, *outside))
                    steps.append(numpy.abs(pixels[row, column] - across).mean())
            self.assertLess(numpy.mean(steps), 1.5 * inner / 2 + 1.0, f"{face}: the seam shows")

    def test_dawn_sun_on_the_horizon_over_dark_land(self):
        brightest = max(((face, numpy.unravel_index(p[..., :3].sum(axis=2).argmax(), p.shape[:2]))
                         for face, (_, p) in self.faces.items()),
                        key=lambda item: self.faces[item[0]][1][item[1]].sum())
        face, (row, column) = brightest
        sun = numpy.array(direction_of(face, (column + 0.5) / self.side * 2 - 1, (row + 0.5) / self.side * 2 - 1))
        sun /= numpy.linalg.norm(sun)
        self.assertTrue(0.0 < sun[1] < 0.1, f"the sun stands low: {sun}")
        zenith = self.lookup((0.0, 1.0, 0.0))
        self.assertGreater(zenith[2], zenith[0] + 40, "deep blue overhead")
        glow = self.lookup(sun * (1, 0, 1) + (0, 0.05, 0))
        opposite = self.lookup(-sun * (1, 0, 1) + (0, 0.05, 0))
        self.assertGreater(glow[0], opposite[0] + 40, "the horizon glows warm on the sun's side")
        self.assertGreater(glow[0], glow[2], "warm, not blue")
        for direction in ((0.0, -1.0, 0.0), (0.7, -0.5, 0.2), (-0.5, -0.4, -0.7)):
            self.assertLess(self.lookup(direction).mean(), 50, f"dark land below the horizon at {direction}")
        cross = numpy.zeros((3 * self.side, 4 * self.side, 3), dtype=numpy.uint8)
        for face, (row, column) in {"posy": (0, 1), "negx": (1, 0), "posz": (1, 1), "posx": (1, 2), "negz": (1, 3),
                                    "negy": (2, 1)}.items():
            cross[row * self.side:(row + 1) * self.side, column * self.side:(column + 1) * self.side] = self.faces[face][1]
        os.makedirs(ARTIFACTS, exist_ok=True)
        Image.fromarray(cross).save(os.path.join(ARTIFACTS, "launchpad_sunrise_sky.png"))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    ROOT, ARTIFACTS = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
