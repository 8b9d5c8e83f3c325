#!/usr/bin/python3
"""Checks the generated models, lookup table, title, label and text scene fonts and title texture against what their
readers accept and what the scenes look up, and saves a preview picture of the saucer.

Usage: generated_assets_test.py GENERATED_ROOT ARTIFACT_DIR
"""
import io
import os
import sys
import unittest

import numpy
from PIL import Image, ImageDraw, ImageFont

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tools"))
from assets.render_preview import Model, render_sheet  # noqa: E402
from gltf_reading import WIDTHS, GltfFile, read_png_header  # noqa: E402

ROOT = ARTIFACTS = None
SAUCER = "data/models/modelhub/dazozur_ufo_craft_-_low_poly_-_pbr/scene.gltf"
CUBE = "data/models/quelmark/cube_flat/cube_flat.glb"
BEVELED_CUBE = "data/models/quelmark/beveled_cube/beveled_cube.glb"
SPHERE = "data/models/quelmark/sphere/sphere.glb"

# What the glTF loader reads; anything else in these places ends the run.
PBR_KEYS = {"baseColorFactor", "baseColorTexture", "metallicRoughnessTexture", "metallicFactor", "roughnessFactor"}
MATERIAL_KEYS = {"name", "pbrMetallicRoughness", "extensions", "extras", "emissiveTexture", "normalTexture",
                 "occlusionTexture", "emissiveFactor", "alphaCutoff", "alphaMode", "doubleSided"}
ATTRIBUTES = {"POSITION", "NORMAL", "TANGENT", "TEXCOORD_0", "COLOR_0"}
SIZES = {5120: 1, 5121: 1, 5122: 2, 5123: 2, 5125: 4, 5126: 4}

# The saucer as the fleets use it: five times its file size, lights and engine flames in that space.
FLEET_SCALE = 5.0
FLEET_LIGHTS = [(-0.95, 0.25, 0.55), (-0.15, 0.25, 0.52), (0.72, 0.2, 0.44), (1.61, 0.07, 0.27)]
LIGHT_RADIUS = 0.14
ENGINE_FLAME = {"x_start": 5.34 - 2.0, "y": -0.56, "half_width": 3.0}
PROJECTILE_START = 4.5
# The three copies of the star-system scene, in file units.
COPY_OFFSETS = [(0, 0, 0), (0, 0.3, 2), (1, 0.2, -1.8)]


class LoaderSubset:
    """The rules of the engine's glTF loader, checked on one file."""

    def check(self, test, model):
        test.assertLessEqual(len(model.doc.get("scenes", [])), 1, "the loader refuses more than one scene")
        for material in model.doc.get("materials", []):
            test.assertTrue(material.get("name"), "materials are looked up by name")
            test.assertLessEqual(set(material), MATERIAL_KEYS, material["name"])
            pbr = material.get("pbrMetallicRoughness", {})
            test.assertLessEqual(set(pbr), PBR_KEYS, material["name"])
            # A missing factor would keep the loader's preset instead of glTF's default.
            test.assertIn("metallicFactor", pbr)
            test.assertIn("roughnessFactor", pbr)
            test.assertIn(material.get("alphaMode", "OPAQUE"), ("OPAQUE", "MASK", "BLEND"))
            references = [pbr.get("baseColorTexture"), pbr.get("metallicRoughnessTexture")]
            references += [material.get(k) for k in ("emissiveTexture", "normalTexture", "occlusionTexture")]
            for reference in filter(None, references):
                test.assertIn("index", reference)
        for primitive in model.primitives():
            test.assertEqual(primitive.get("mode"), 4, "indexed triangle lists only")
            test.assertIn("indices", primitive)
            test.assertIn("material", primitive)
            indices = model.doc["accessors"][primitive["indices"]]
            test.assertIn(indices["componentType"], (5121, 5123, 5125))
            test.assertEqual(indices["type"], "SCALAR")
            test.assertLessEqual(set(primitive["attributes"]), ATTRIBUTES)
            for name, index in primitive["attributes"].items():
                accessor = model.doc["accessors"][index]
                test.assertEqual(accessor["componentType"], 5126, f"{name} must be float")
                test.assertNotIn("sparse", accessor)
                view = model.doc["bufferViews"][accessor["bufferView"]]
                natural = WIDTHS[accessor["type"]] * SIZES[accessor["componentType"]]
                test.assertIn(view.get("byteStride", natural), (natural,), f"{name} must be tightly packed")
                if name == "TANGENT":
                    tangents = model.accessor(index)
                    test.assertEqual(tangents.shape[1], 4)
                    numpy.testing.assert_array_equal(tangents[:, 3], 1.0, "handedness is dropped by the loader")
            test.assertNotIn("targets", primitive)
        for image in model.doc.get("images", []):
            data = model.image_bytes(image)
            if "uri" in image:
                extension = os.path.splitext(image["uri"])[1]
                test.assertIn(extension, (".png", ".jpeg", ".jpg"), "lower-case image extensions")
            if data[:8] == b"\x89PNG\r\n\x1a\n":
                _, _, depth, colour = read_png_header(data)
                test.assertEqual(depth, 8, "8-bit images only")
                test.assertIn(colour, (2, 6), "RGB or RGBA")
            else:
                test.assertEqual(data[:2], b"\xff\xd8", "PNG or JPEG only")
                test.assertEqual(Image.open(io.BytesIO(data)).mode, "RGB")


def triangles_of(model, material_name=None):
    """World-space triangles (no node in these files carries a transform) of one material or of all."""
    names = [m["name"] for m in model.doc["materials"]]
    found = []
    for primitive in model.primitives():
        if material_name is not None and names[primitive["material"]] != material_name:
            continue
        positions = model.accessor(primitive["attributes"]["POSITION"]).astype(numpy.float64)
        faces = model.accessor(primitive["indices"]).astype(int).reshape(-1, 3)
        found.append(positions[faces])
    return numpy.concatenate(found)


def vertical_hits(triangles, x, z):
    """Heights at which the vertical line through (x, z) crosses the triangles."""
    a, b, c = triangles[:, 0], triangles[:, 1], triangles[:, 2]
    def edge(p, q):
        return (q[:, 0] - p[:, 0]) * (z - p[:, 2]) - (q[:, 2] - p[:, 2]) * (x - p[:, 0])
    e0, e1, e2 = edge(a, b), edge(b, c), edge(c, a)
    inside = ((e0 >= 0) & (e1 >= 0) & (e2 >= 0)) | ((e0 <= 0) & (e1 <= 0) & (e2 <= 0))
    area = e0 + e1 + e2
    ok = inside & (numpy.abs(area) > 1e-12)
    w_a, w_b, w_c = e1[ok] / area[ok], e2[ok] / area[ok], e0[ok] / area[ok]
    return w_a * a[ok, 1] + w_b * b[ok, 1] + w_c * c[ok, 1]


class SaucerModel(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.model = GltfFile(os.path.join(ROOT, SAUCER))
        cls.fleet = triangles_of(cls.model) * FLEET_SCALE

    def test_loads_within_the_loader_subset(self):
        LoaderSubset().check(self, self.model)

    def test_node_two_holds_the_whole_craft_under_one_top_node(self):
        nodes = self.model.doc["nodes"]
        self.assertEqual(self.model.doc["scenes"][0]["nodes"], [0])
        self.assertEqual([n.get("children") for n in nodes[:3]], [[1], [2], None])
        self.assertEqual([i for i, n in enumerate(nodes) if "mesh" in n], [2])
        for node in nodes:
            self.assertFalse({"matrix", "translation", "rotation", "scale"} & set(node), node["name"])

    def test_materials_and_glow(self):
        materials = {m["name"]: m for m in self.model.doc["materials"]}
        self.assertEqual(set(materials), {"Hull", "Cockpit", "Lights"})
        self.assertIn("emissiveTexture", materials["Cockpit"])
        self.assertIn("emissiveTexture", materials["Lights"])
        self.assertIn("normalTexture", materials["Hull"])

    def test_front_towards_minus_x_and_engines_at_plus_x(self):
        cockpit = triangles_of(self.model, "Cockpit") * FLEET_SCALE
        self.assertLess(cockpit[..., 0].mean(), -1.0)
        low, high = self.fleet.reshape(-1, 3).min(axis=0), self.fleet.reshape(-1, 3).max(axis=0)
        # Shots start 4.5 units ahead of the centre, just clear of the nose.
        self.assertTrue(-PROJECTILE_START < low[0] < -2.8, low)
        # The flame plane starts right behind the nozzles, at their height.
        nozzles = triangles_of(self.model, "Lights").reshape(-1, 3) * FLEET_SCALE
        rear = nozzles[nozzles[:, 0] > 3.0]
        self.assertGreater(len(rear), 0)
        self.assertAlmostEqual(rear[:, 0].max(), high[0], places=5)
        self.assertLess(abs(high[0] - ENGINE_FLAME["x_start"]), 0.25)
        self.assertLess(numpy.abs(rear[:, 1] - ENGINE_FLAME["y"]).max(), 0.4)
        self.assertLess(numpy.abs(rear[:, 2]).max(), ENGINE_FLAME["half_width"])

    def test_fleet_lights_sit_on_the_deck(self):
        for x, y, z in FLEET_LIGHTS:
            for side in (1, -1):
                hits = vertical_hits(self.fleet, x, side * z)
                self.assertFalse(numpy.any(hits > y), f"light ({x}, {y}, {side * z}) is covered")
                below = hits[hits <= y]
                self.assertGreater(len(below), 0)
                self.assertLess(y - below.max(), LIGHT_RADIUS + 0.05, f"light ({x}, {y}, {side * z}) floats")

    def test_three_copies_of_the_star_system_scene_do_not_overlap(self):
        points = self.fleet.reshape(-1, 3) / FLEET_SCALE
        low, high = points.min(axis=0), points.max(axis=0)
        for i, a in enumerate(COPY_OFFSETS):
            for b in COPY_OFFSETS[i + 1:]:
                gap = numpy.abs(numpy.subtract(a, b)) - (high - low)
                self.assertTrue(numpy.any(gap > 0), f"copies at {a} and {b} overlap")

    def test_preview(self):
        sheet = render_sheet(Model(os.path.join(ROOT, SAUCER)), 320)
        os.makedirs(ARTIFACTS, exist_ok=True)
        Image.fromarray(sheet).save(os.path.join(ARTIFACTS, "saucer_preview.png"))
        background = numpy.all(numpy.abs(sheet.astype(int) - sheet[0, 0].astype(int)) <= 2, axis=-1)
        self.assertGreater(1 - background.mean(), 0.15, "the saucer fills a good part of the views")
        glowing = numpy.all(sheet > 200, axis=-1)
        self.assertGreater(glowing.sum(), 200, "the dome and the belly ring glow")

    def test_craft_is_painted_and_lit_in_neutral_tones(self):
        # Both fleets fly this craft; their colours come from the lights, flames and shots the scene
        # gives them, so any hue of the craft's own shows on the other fleet as well.
        for material in self.model.doc["materials"]:
            for key in ("baseColorTexture", "emissiveTexture"):
                slot = material.get(key) or material["pbrMetallicRoughness"].get(key)
                if slot is None:
                    continue
                pixels = self.texture_pixels(slot["index"])
                bright = pixels.max(axis=-1)
                lit = pixels[bright > 0.15]
                saturation = (lit.max(axis=-1) - lit.min(axis=-1)) / lit.max(axis=-1)
                self.assertLess(numpy.percentile(saturation, 95), 0.2, f"{material['name']} {key}")

    def texture_pixels(self, texture):
        image = self.model.doc["images"][self.model.doc["textures"][texture]["source"]]
        path = os.path.join(os.path.dirname(os.path.join(ROOT, SAUCER)), image["uri"])
        return numpy.asarray(Image.open(path).convert("RGB"), dtype=numpy.float64) / 255.0


class CubeModel(unittest.TestCase):
    def test_one_cube_node_one_primitive_material_named_material(self):
        model = GltfFile(os.path.join(ROOT, CUBE))
        LoaderSubset().check(self, model)
        self.assertEqual([(n["name"], n.get("mesh")) for n in model.doc["nodes"]], [("Cube", 0)])
        self.assertEqual(len(model.doc["meshes"]), 1)
        self.assertEqual(len(model.doc["meshes"][0]["primitives"]), 1)
        self.assertEqual([m["name"] for m in model.doc["materials"]], ["Material"])
        triangles = triangles_of(model)
        self.assertEqual(len(triangles), 12)
        numpy.testing.assert_array_equal(triangles.reshape(-1, 3).min(axis=0), [-1, -1, -1])
        numpy.testing.assert_array_equal(triangles.reshape(-1, 3).max(axis=0), [1, 1, 1])
        normals = numpy.cross(triangles[:, 1] - triangles[:, 0], triangles[:, 2] - triangles[:, 0])
        self.assertTrue(numpy.all(numpy.einsum("ij,ij->i", normals, triangles.mean(axis=1)) > 0),
                        "every face winds counter-clockwise seen from outside")


def open_edges(triangles):
    """Edges (by rounded end points) that do not appear exactly once in each direction: a closed,
    consistently wound surface has none."""
    counts = {}
    for triangle in numpy.round(triangles, 6):
        for k in range(3):
            edge = (tuple(triangle[k]), tuple(triangle[(k + 1) % 3]))
            counts[edge] = counts.get(edge, 0) + 1
    return [edge for edge, count in counts.items() if count != 1 or counts.get(edge[::-1]) != 1]


class CubeShowModels(unittest.TestCase):
    """The bevelled cube of the spiral and the ball at the light: one node, one mesh, one primitive
    each, closed, facing outwards, at the sizes the cube show places them by."""

    def test_one_node_one_primitive_each(self):
        for path, node, material in ((BEVELED_CUBE, "Cube", "Material"), (SPHERE, "Sphere", "Ball")):
            with self.subTest(path):
                model = GltfFile(os.path.join(ROOT, path))
                LoaderSubset().check(self, model)
                self.assertEqual([(n["name"], n.get("mesh")) for n in model.doc["nodes"]], [(node, 0)])
                self.assertEqual(len(model.doc["meshes"][0]["primitives"]), 1)
                self.assertEqual([m["name"] for m in model.doc["materials"]], [material])

    def test_bevelled_cube_is_a_closed_chamfered_cube_of_side_two(self):
        triangles = triangles_of(GltfFile(os.path.join(ROOT, BEVELED_CUBE)))
        self.assertEqual(len(triangles), 44)
        points = triangles.reshape(-1, 3)
        numpy.testing.assert_allclose(points.min(axis=0), [-1, -1, -1])
        numpy.testing.assert_allclose(points.max(axis=0), [1, 1, 1])
        self.assertEqual(open_edges(triangles), [])
        normals = numpy.cross(triangles[:, 1] - triangles[:, 0], triangles[:, 2] - triangles[:, 0])
        self.assertTrue(numpy.all(numpy.einsum("ij,ij->i", normals, triangles.mean(axis=1)) > 0))
        # The corners are cut: no vertex sits on a corner of the box.
        self.assertFalse(numpy.any(numpy.all(numpy.isclose(numpy.abs(points), 1.0), axis=1)))

    def test_sphere_is_closed_round_and_smooth(self):
        model = GltfFile(os.path.join(ROOT, SPHERE))
        primitive = next(model.primitives())
        positions = model.accessor(primitive["attributes"]["POSITION"]).astype(numpy.float64)
        normals = model.accessor(primitive["attributes"]["NORMAL"]).astype(numpy.float64)
        numpy.testing.assert_allclose(numpy.linalg.norm(positions, axis=1), 0.25, atol=1e-6)
        numpy.testing.assert_allclose(normals * 0.25, positions, atol=1e-6)
        triangles = triangles_of(model)
        faces = numpy.cross(triangles[:, 1] - triangles[:, 0], triangles[:, 2] - triangles[:, 0])
        self.assertTrue(numpy.all(numpy.einsum("ij,ij->i", faces, triangles.mean(axis=1)) > 0))
        # The seam column is doubled for the texture, so edges are matched by position.
        self.assertEqual(open_edges(triangles), [])


class BrdfLookupTable(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        path = os.path.join(ROOT, "data/objects3d/textures/brdfLUT.png")
        with open(path, "rb") as stream:
            cls.header = read_png_header(stream.read())
        cls.table = numpy.asarray(Image.open(path)).astype(numpy.float64) / 255.0

    def test_format(self):
        self.assertEqual(self.header, (256, 256, 8, 2))
        self.assertEqual(self.table[..., 2].max(), 0.0)

    def test_smooth_row_is_schlick_fresnel_and_sits_at_the_bottom(self):
        # Roughness 0 (the bottom row after the loader's flip, texture row 0): a mirror, so the half
        # vector is the normal and scale + bias = 1 with bias = (1 - NdotV)^5.
        n_dot_v = (numpy.arange(256) + 0.5) / 256
        bottom = self.table[-1]
        useful = n_dot_v > 0.1
        numpy.testing.assert_allclose(bottom[useful, 1], (1 - n_dot_v[useful]) ** 5, atol=4 / 255)
        numpy.testing.assert_allclose(bottom[useful, 0], 1 - (1 - n_dot_v[useful]) ** 5, atol=4 / 255)

    def test_rough_surfaces_reflect_less(self):
        total = self.table[..., 0] + self.table[..., 1]
        self.assertLessEqual(total.max(), 1 + 2 / 255)
        # Looking straight on, the reflected energy falls as the roughness rises (up the picture).
        column = total[::-1, -1]
        self.assertTrue(numpy.all(numpy.diff(column) <= 2 / 255))
        self.assertLess(column[-1], 0.6 * column[0])


class TitleAssets(unittest.TestCase):
    def test_font_is_a_wide_display_face_with_its_licence(self):
        font_path = os.path.join(ROOT, "data/common/fonts/spaceage.ttf")
        font = ImageFont.truetype(font_path, 64)
        left, top, right, bottom = font.getbbox("Go Live")
        self.assertGreater((right - left) / (bottom - top), 3.5, "a wide face")
        picture = Image.new("L", (right + 10, bottom + 10))
        ImageDraw.Draw(picture).text((5, 5), "Go Live", font=font, fill=255)
        self.assertGreater(numpy.asarray(picture).mean(), 10)
        with open(os.path.join(ROOT, "data/common/fonts/spaceage-LICENSE.txt"), encoding="utf-8") as stream:
            self.assertIn("SIL OPEN FONT LICENSE Version 1.1", stream.read())

    def test_label_font_has_the_advance_widths_of_arial_and_its_licence(self):
        font = ImageFont.truetype(os.path.join(ROOT, "data/common/fonts/arial.ttf"), 2048)
        self.assertEqual(font.getname(), ("Liberation Sans", "Regular"))
        # Arial's advances in its own units (2048 per em): labels laid out for it keep their width.
        for character, advance in {" ": 569, "a": 1139, "H": 1479, "i": 455, "m": 1706, "W": 1933, "0": 1139}.items():
            self.assertEqual(font.getlength(character), advance, repr(character))
        with open(os.path.join(ROOT, "data/common/fonts/arial-LICENSE.txt"), encoding="utf-8") as stream:
            self.assertIn("SIL OPEN FONT LICENSE Version 1.1", stream.read())

    def test_text_scene_fonts_are_a_thin_and_a_regular_sans_with_their_full_licences(self):
        cases = [
            # name, face, stem width range in em, text the full licence holds
            ("GeosansLight", ("Quicksand Light", "Regular"), (0.02, 0.05), "THE FONT SOFTWARE IS PROVIDED \"AS IS\""),
            ("SegUIVar", ("Open Sans", "Regular"), (0.07, 0.10), "TERMS AND CONDITIONS FOR USE, REPRODUCTION"),
        ]
        for name, face, (thinnest, thickest), licence_text in cases:
            with self.subTest(name):
                font = ImageFont.truetype(os.path.join(ROOT, f"data/common/fonts/{name}.ttf"), 400)
                self.assertEqual(font.getname(), face)
                left, top, right, bottom = font.getbbox("l")
                picture = Image.new("L", (right + 20, bottom + 20))
                ImageDraw.Draw(picture).text((10, 10), "l", font=font, fill=255)
                stem = (numpy.asarray(picture)[10 + (top + bottom) // 2] > 127).sum() / 400
                self.assertGreaterEqual(stem, thinnest)
                self.assertLessEqual(stem, thickest)
                with open(os.path.join(ROOT, f"data/common/fonts/{name}-LICENSE.txt"), encoding="utf-8") as stream:
                    self.assertIn(licence_text, stream.read())

    def test_material_texture_is_a_tileable_8_bit_jpeg(self):
        path = os.path.join(ROOT, "data/materials/matlib07_pbr_material/textures/d880mat_baseColor.jpeg")
        with open(path, "rb") as stream:
            self.assertEqual(stream.read(2), b"\xff\xd8")
        picture = Image.open(path)
        self.assertEqual((picture.mode, picture.size), ("RGB", (1024, 1024)))
        pixels = numpy.asarray(picture).astype(numpy.float64)
        self.assertGreater(pixels.std(), 15, "a pattern, not a flat colour")
        for axis in (0, 1):
            steps = numpy.abs(numpy.diff(pixels, axis=axis)).mean()
            seam = numpy.abs(numpy.take(pixels, 0, axis=axis) - numpy.take(pixels, -1, axis=axis)).mean()
            self.assertLess(seam, 1.5 * steps, f"the tile repeats without a seam along axis {axis}")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    ROOT, ARTIFACTS = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
