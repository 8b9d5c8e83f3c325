#!/usr/bin/python3
"""Checks the clown and the train of the QXSTrain scene: the nodes and materials its acts look up, the
sizes and the placement they rely on, surfaces that face outwards; saves preview pictures.

Usage: qxstrain_models_test.py GENERATED_ROOT ARTIFACT_DIR
"""
import os
import sys
import unittest

import numpy
from PIL import Image

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tools"))
from assets.render_preview import Model, render_sheet, render_view  # noqa: E402
from generated_assets_test import LoaderSubset  # noqa: E402
from gltf_reading import GltfFile  # noqa: E402

ROOT = ARTIFACTS = None
CLOWN = "data/models/quelmark/clown/clown.gltf"
TRAIN = "data/models/quelmark/train/train.gltf"
RAILS = ["RailStraight"] + [f"RailStraight_{k:03d}" for k in range(1, 7)]

# Each file: its top nodes in order, the node the act moves, and how many materials that node shows at least.
STRUCTURE = {
    CLOWN: (["Body_7", "Cube", "Cube_001"], "Body_7", 6),
    TRAIN: (["Body"] + RAILS, "Body", 5),
}


def node_geometry(model, name):
    """The triangles (n, 3, 3) of a node's mesh moved by its translation, their vertex normals
    (n, 3, 3), and the material name of each triangle."""
    node = next(n for n in model.doc["nodes"] if n["name"] == name)
    offset = numpy.array(node.get("translation", (0.0, 0.0, 0.0)))
    names = [m["name"] for m in model.doc["materials"]]
    triangles, normals, materials = [], [], []
    for primitive in model.doc["meshes"][node["mesh"]]["primitives"]:
        faces = model.accessor(primitive["indices"]).astype(int).reshape(-1, 3)
        triangles.append(model.accessor(primitive["attributes"]["POSITION"]).astype(numpy.float64)[faces] + offset)
        normals.append(model.accessor(primitive["attributes"]["NORMAL"]).astype(numpy.float64)[faces])
        materials += [names[primitive["material"]]] * len(faces)
    return numpy.concatenate(triangles), numpy.concatenate(normals), numpy.array(materials)


def of_material(geometry, *names):
    triangles, _, materials = geometry
    return triangles[numpy.isin(materials, names)].reshape(-1, 3)


class Layout(unittest.TestCase):
    def test_nodes_meshes_and_materials_the_acts_look_up(self):
        for path, (top, moved, material_count) in STRUCTURE.items():
            with self.subTest(path):
                model = GltfFile(os.path.join(ROOT, path))
                LoaderSubset().check(self, model)
                nodes = model.doc["nodes"]
                self.assertEqual([nodes[i]["name"] for i in model.doc["scenes"][0]["nodes"]], top)
                self.assertEqual(len(nodes), len(top), "no node below the top ones")
                body = next(n for n in nodes if n["name"] == moved)
                # The act overwrites the node's placement: the model must stand in the mesh's own frame.
                self.assertEqual(set(body), {"name", "mesh"})
                primitives = model.doc["meshes"][body["mesh"]]["primitives"]
                used = [p["material"] for p in primitives]
                self.assertEqual(len(used), len(set(used)), "one primitive per material")
                self.assertGreaterEqual(len(used), material_count)
                for node in nodes:
                    self.assertIn("mesh", node, node["name"])
                    self.assertLessEqual(set(node), {"name", "mesh", "translation"}, node["name"])

    def test_track_pieces_lie_end_to_end_along_x_under_the_train(self):
        model = GltfFile(os.path.join(ROOT, TRAIN))
        body = node_geometry(model, "Body")[0].reshape(-1, 3)
        pieces = [node_geometry(model, name)[0].reshape(-1, 3) for name in RAILS]
        starts = [p[:, 0].min() for p in pieces]
        ends = [p[:, 0].max() for p in pieces]
        numpy.testing.assert_allclose(starts[1:], ends[:-1], atol=1e-4, err_msg="each piece starts where the last ends")
        self.assertLess(starts[0], body[:, 0].min())
        self.assertGreater(ends[-1], body[:, 0].max())
        for piece in pieces:
            self.assertAlmostEqual(piece[:, 1].max(), 0.0, places=5, msg="the rail tops are where the wheels stand")


class Surfaces(unittest.TestCase):
    def test_every_surface_faces_outwards_with_matching_normals(self):
        for path, (top, _, _) in STRUCTURE.items():
            model = GltfFile(os.path.join(ROOT, path))
            for name in dict.fromkeys(top):
                with self.subTest(f"{path} {name}"):
                    triangles, normals, _ = node_geometry(model, name)
                    a, b, c = triangles[:, 0], triangles[:, 1], triangles[:, 2]
                    faces = numpy.cross(b - a, c - a)
                    # Closed solids wound outwards enclose a positive volume.
                    self.assertGreater(numpy.einsum("ij,ij->", a, numpy.cross(b, c)) / 6, 0.0)
                    agreement = numpy.einsum("ij,ij->i", faces, normals.mean(axis=1))
                    self.assertTrue(numpy.all(agreement > 0), f"{numpy.sum(agreement <= 0)} triangles lit from behind")
                    numpy.testing.assert_allclose(numpy.linalg.norm(normals, axis=2), 1.0, atol=1e-5)


class Clown(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.geometry = node_geometry(GltfFile(os.path.join(ROOT, CLOWN)), "Body_7")
        cls.points = cls.geometry[0].reshape(-1, 3)

    def test_stands_upright_on_the_floor_at_the_origin(self):
        low, high = self.points.min(axis=0), self.points.max(axis=0)
        self.assertAlmostEqual(low[1], 0.0, places=4)
        # The act shows it at a tenth: 1.5 to 2 m at "clownScale" 1.
        self.assertTrue(15.0 <= high[1] <= 20.0, high[1])
        self.assertGreater(high[1] - low[1], 1.5 * max(high[0] - low[0], high[2] - low[2]), "upright")
        numpy.testing.assert_allclose(((low + high) / 2)[[0, 2]], 0.0, atol=1.5)

    def test_faces_plus_z_with_its_red_nose_and_shoes_in_front(self):
        head = self.points[(self.points[:, 1] > 11.5) & (self.points[:, 1] < 15.0)]
        nose = of_material(self.geometry, "Clown Red")
        front = head[head[:, 2].argmax()]
        self.assertTrue(any(numpy.allclose(front, p) for p in nose), "the foremost point of the head is the nose")
        self.assertGreater(front[2], 2.0)
        shoes = nose[nose[:, 1] < 2.0]
        self.assertGreater(shoes[:, 2].max(), 3.0, "the shoes reach far forward")
        self.assertGreater(-shoes[:, 2].min(), 0.5, "and a little behind the heels")
        self.assertGreater(shoes[:, 2].max(), 2 * -shoes[:, 2].min())


class Train(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.geometry = node_geometry(GltfFile(os.path.join(ROOT, TRAIN)), "Body")
        cls.points = cls.geometry[0].reshape(-1, 3)

    def test_runs_along_x_on_y_zero_centred(self):
        low, high = self.points.min(axis=0), self.points.max(axis=0)
        length = high[0] - low[0]
        # At the act's "trainScale" 0.2: 4 to 8 m.
        self.assertTrue(20.0 <= length <= 40.0, length)
        self.assertLess(high[2] - low[2], length / 4)
        self.assertLess(high[1] - low[1], length / 3)
        self.assertAlmostEqual(low[1], 0.0, places=4)
        numpy.testing.assert_allclose(((low + high) / 2)[[0, 2]], 0.0, atol=1e-4)

    def test_locomotive_leads_at_plus_x(self):
        length = numpy.ptp(self.points[:, 0])
        points = self.points
        chimney_top = points[points[:, 1] > points[:, 1].max() - 0.1]
        self.assertGreater(chimney_top[:, 0].min(), length / 4)
        lit = of_material(self.geometry, "Window Light")
        self.assertLess(numpy.median(lit[:, 0]), 0.0, "the lit carriage windows trail behind")


class Previews(unittest.TestCase):
    def save(self, name, picture):
        os.makedirs(ARTIFACTS, exist_ok=True)
        Image.fromarray(picture).save(os.path.join(ARTIFACTS, name))

    def test_clown_reads_in_its_colours_and_as_the_act_turns_it(self):
        model = Model(os.path.join(ROOT, CLOWN))
        sheet = render_sheet(model, 320)
        self.save("qxstrain_clown_preview.png", sheet)
        colours = {"yellow": (sheet[..., 0] > 150) & (sheet[..., 1] > 110) & (sheet[..., 2] < 60),
                   "blue": (sheet[..., 2] > 120) & (sheet[..., 0] < 60),
                   "red": (sheet[..., 0] > 120) & (sheet[..., 1] < 40) & (sheet[..., 2] < 40),
                   "white": sheet.min(axis=2) > 170}
        for name, found in colours.items():
            self.assertGreater(found.sum(), 400, name)
        # Only the clown, turned -90 degrees about y as the act's default does: it faces -x.
        body = len(model.doc["meshes"][0]["primitives"])
        turn = numpy.array([[0.0, 0.0, -1.0], [0.0, 1.0, 0.0], [1.0, 0.0, 0.0]])
        model.triangles = [(t @ turn.T, uv, m) for t, uv, m in model.triangles[:body]]
        centre = numpy.array([0.0, 9.0, 0.0])
        views = [render_view(model, centre + direction, centre, 320)
                 for direction in ((-40.0, 6.0, 0.0), (-28.0, 8.0, 28.0), (0.0, 6.0, 40.0))]
        turned = numpy.clip(numpy.rint(numpy.concatenate(views, axis=1) * 255), 0, 255).astype(numpy.uint8)
        self.save("qxstrain_clown_turned.png", turned)
        front, profile = turned[:, :320], turned[:, 640:]
        nose = (front[..., 0] > 120) & (front[..., 1] < 40) & (front[..., 2] < 40)
        self.assertGreater(nose[:200].sum(), 150, "seen from -x the clown looks at us, nose and smile")
        # From +z, -x is on the left: the nose sticks out on the left of the white face.
        upper = profile[:160]
        red = numpy.nonzero((upper[..., 0] > 120) & (upper[..., 1] < 40) & (upper[..., 2] < 40))[1]
        face = numpy.nonzero(upper.min(axis=2) > 170)[1]
        self.assertLess(red.mean(), face.mean() - 10, "side-on, the clown looks to the left")

    def test_train_reads_red_and_cream_with_lit_windows(self):
        model = Model(os.path.join(ROOT, TRAIN))
        self.save("qxstrain_train_track_preview.png", render_sheet(model, 320))
        body = len(model.doc["meshes"][0]["primitives"])
        model.triangles = model.triangles[:body]
        sheet = render_sheet(model, 320)
        self.save("qxstrain_train_preview.png", sheet)
        red = (sheet[..., 0] > 110) & (sheet[..., 1] < 40) & (sheet[..., 2] < 40)
        cream = (sheet[..., 0] > 190) & (sheet[..., 1] > 160) & (sheet[..., 2] > 100) & (sheet[..., 2] < 200)
        self.assertGreater(red.sum(), 2000)
        self.assertGreater(cream.sum(), 300)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    ROOT, ARTIFACTS = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
