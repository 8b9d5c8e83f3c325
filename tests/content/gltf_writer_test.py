#!/usr/bin/python3
"""Tests of the project's glTF writer and its flat-shaded mesh builder."""
import math
import os
import struct
import sys
import tempfile
import unittest

import numpy

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tools"))
from assets.gltf_writer import GltfDocument  # noqa: E402
from assets.low_poly_mesh import Mesh  # noqa: E402
from common.image_encode import encode_png  # noqa: E402
from gltf_reading import GltfFile, read_png_header  # noqa: E402


def small_document():
    """One textured quad of two triangles under a parent node."""
    document = GltfDocument()
    pixels = numpy.arange(4 * 2 * 3, dtype=numpy.uint8).reshape(4, 2, 3)
    texture = document.add_texture(document.add_image("textures/quad_baseColor.png", encode_png(pixels)))
    material = document.add_material("Quad", base_color=(1, 0.5, 0.25, 1), metallic=0.0, roughness=0.75,
                                     base_color_texture=texture, alpha_mode="BLEND", double_sided=True)
    mesh = Mesh()
    mesh.add_planar_polygon([(0, 0, 0), (2, 0, 0), (2, 1, 0), (0, 1, 0)], (0, 0, 1), (1, 0, 0), 2.0)
    attributes, indices = mesh.attributes()
    mesh_index = document.add_mesh("QuadMesh", [(attributes, indices, material)])
    document.set_scene([document.add_node("Parent", children=[1], translation=(1, 2, 3))])
    document.add_node("Quad", mesh=mesh_index)
    return document, attributes, pixels


class RoundTrip(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def check_content(self, model, attributes, pixels):
        doc = model.doc
        self.assertEqual(doc["asset"]["version"], "2.0")
        self.assertEqual([n["name"] for n in doc["nodes"]], ["Parent", "Quad"])
        self.assertEqual(doc["nodes"][0]["translation"], [1.0, 2.0, 3.0])
        material = doc["materials"][0]
        self.assertEqual(material["pbrMetallicRoughness"]["metallicFactor"], 0.0)
        self.assertEqual(material["pbrMetallicRoughness"]["roughnessFactor"], 0.75)
        self.assertEqual(material["emissiveFactor"], [0.0, 0.0, 0.0])
        self.assertEqual((material["alphaMode"], material["doubleSided"]), ("BLEND", True))
        primitive = doc["meshes"][0]["primitives"][0]
        self.assertEqual(primitive["mode"], 4)
        for key, values in attributes.items():
            stored = model.accessor(primitive["attributes"][key])
            numpy.testing.assert_array_equal(stored, numpy.asarray(values, dtype=numpy.float32))
            accessor = doc["accessors"][primitive["attributes"][key]]
            self.assertEqual(accessor["min"], [float(v) for v in stored.min(axis=0)])
            self.assertEqual(accessor["max"], [float(v) for v in stored.max(axis=0)])
        numpy.testing.assert_array_equal(model.accessor(primitive["indices"]).ravel(), range(6))
        self.assertEqual(doc["accessors"][primitive["indices"]]["componentType"], 5123)
        for view in doc["bufferViews"]:
            self.assertEqual(view["byteOffset"] % 4, 0)
        png = model.image_bytes(doc["images"][0])
        self.assertEqual(read_png_header(png), (2, 4, 8, 2))
        self.assertEqual(png, encode_png(pixels))

    def test_text_model_with_its_buffer_and_image_files(self):
        document, attributes, pixels = small_document()
        path = os.path.join(self.folder.name, "quad.gltf")
        document.write_gltf(path)
        self.assertTrue(os.path.isfile(os.path.join(self.folder.name, "quad.bin")))
        self.assertTrue(os.path.isfile(os.path.join(self.folder.name, "textures", "quad_baseColor.png")))
        self.check_content(GltfFile(path), attributes, pixels)

    def test_binary_model_written_twice_is_the_same(self):
        document, attributes, pixels = small_document()
        first, second = (os.path.join(self.folder.name, name) for name in ("a.glb", "b.glb"))
        document.write_glb(first)
        document.write_glb(second)
        with open(first, "rb") as a, open(second, "rb") as b:
            data = a.read()
            self.assertEqual(data, b.read())
        json_length = struct.unpack_from("<I", data, 12)[0]
        self.assertEqual(json_length % 4, 0)
        self.assertEqual(sorted(os.listdir(self.folder.name)), ["a.glb", "b.glb"], "images stay inside the file")
        self.check_content(GltfFile(first), attributes, pixels)

    def test_many_vertices_take_32_bit_indices(self):
        document = GltfDocument()
        count = 65537
        positions = numpy.zeros((count, 3))
        positions[:, 0] = numpy.arange(count)
        mesh = document.add_mesh("Big", [({"POSITION": positions}, numpy.arange(count - 2).tolist() + [count - 1, 0, 1],
                                          document.add_material("M"))])
        document.set_scene([document.add_node("Big", mesh=mesh)])
        path = os.path.join(self.folder.name, "big.glb")
        document.write_glb(path)
        model = GltfFile(path)
        index_accessor = model.doc["meshes"][0]["primitives"][0]["indices"]
        self.assertEqual(model.doc["accessors"][index_accessor]["componentType"], 5125)
        numpy.testing.assert_array_equal(model.accessor(index_accessor)[-3:].ravel(), [count - 1, 0, 1])


class Refusals(unittest.TestCase):
    """Content the engine's loader would refuse, or would read differently, never reaches a file."""

    def test_refused(self):
        triangle = {"POSITION": numpy.eye(3), "NORMAL": numpy.tile((0.0, 0.0, 1.0), (3, 1))}
        cases = [
            ("second UV set", lambda d: d.add_mesh("m", [(dict(triangle, TEXCOORD_1=numpy.zeros((3, 2))), [0, 1, 2], 0)])),
            ("not triangles", lambda d: d.add_mesh("m", [(triangle, [0, 1], 0)])),
            ("index outside", lambda d: d.add_mesh("m", [(triangle, [0, 1, 3], 0)])),
            ("no positions", lambda d: d.add_mesh("m", [({"NORMAL": triangle["NORMAL"]}, [0, 1, 2], 0)])),
            ("count mismatch", lambda d: d.add_mesh("m", [(dict(triangle, NORMAL=numpy.zeros((2, 3))), [0, 1, 2], 0)])),
            ("left-handed tangent", lambda d: d.add_mesh("m", [(dict(triangle, TANGENT=numpy.tile((1.0, 0, 0, -1), (3, 1))),
                                                                 [0, 1, 2], 0)])),
            ("not finite", lambda d: d.add_mesh("m", [({"POSITION": numpy.full((3, 3), numpy.nan)}, [0, 1, 2], 0)])),
            ("unnamed material", lambda d: d.add_material("")),
            ("lower-case alpha mode", lambda d: d.add_material("m", alpha_mode="blend")),
            ("upper-case extension", lambda d: d.add_image("textures/a.PNG", b"")),
            ("no scene", lambda d: d.write_glb(os.path.join(tempfile.gettempdir(), "never.glb"))),
            ("short translation", lambda d: d.add_node("n", translation=(1, 2))),
        ]
        for name, action in cases:
            with self.subTest(name), self.assertRaises(ValueError):
                action(GltfDocument())


class FlatMesh(unittest.TestCase):
    def test_a_mirrored_texture_mapping_is_refused(self):
        with self.assertRaisesRegex(ValueError, "mirrored"):
            Mesh().add_triangle([(0, 0, 0), (1, 0, 0), (0, 1, 0)], [(0, 0), (1, 0), (0, 1)], (0, 0, 1))

    def test_winding_follows_the_outward_hint(self):
        for outward in ((0, 0, 1), (0, 0, -1)):
            mesh = Mesh()
            u_axis = (1, 0, 0) if outward[2] > 0 else (-1, 0, 0)
            mesh.add_triangle([(0, 0, 0), (1, 0, 0), (0, 1, 0)], [(0, 0), (1, 0), (0, -1)] if outward[2] > 0
                              else [(0, 0), (-1, 0), (0, -1)], outward)
            attributes, _ = mesh.attributes()
            p = attributes["POSITION"]
            winding = numpy.cross(p[1] - p[0], p[2] - p[0])
            self.assertGreater(numpy.dot(winding, outward), 0)
            numpy.testing.assert_allclose(attributes["NORMAL"][0], outward)
            numpy.testing.assert_allclose(attributes["TANGENT"][0], u_axis + (1,))

    def test_lathes_close_outward_in_any_axis(self):
        # A closed capsule-like lathe: the signed volume of its triangles is the polygon prism's volume,
        # positive only when every triangle faces outward.
        profile = [(0.0, 1.5), (1.0, 1.0), (1.0, -1.0), (0.0, -1.5)]
        segments = 16
        polygon_area = 0.5 * segments * math.sin(2 * math.pi / segments)
        expected = polygon_area * 2.0 + 2 * polygon_area * 0.5 / 3
        for axis, side in (((0, 1, 0), (1, 0, 0)), ((1, 0, 0), (0, 1, 0)), ((0, 0, -1), (1, 0, 0))):
            mesh = Mesh()
            mesh.add_lathe(profile, segments, origin=(3, -2, 5), axis=axis, side=side)
            attributes, _ = mesh.attributes()
            p = attributes["POSITION"].reshape(-1, 3, 3) - numpy.array((3, -2, 5))
            volume = numpy.einsum("ij,ij->i", p[:, 0], numpy.cross(p[:, 1], p[:, 2])).sum() / 6
            with self.subTest(axis=axis):
                self.assertAlmostEqual(volume, expected, places=9)
                numpy.testing.assert_allclose(numpy.linalg.norm(attributes["NORMAL"], axis=1), 1)
                numpy.testing.assert_array_equal(attributes["TANGENT"][:, 3], 1)


if __name__ == "__main__":
    unittest.main(verbosity=2)
