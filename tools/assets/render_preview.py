#!/usr/bin/python3
"""Software preview of a generated .gltf model: a few views side by side in one PNG, to look at a model
without the engine.

Usage: render_preview.py MODEL.gltf|MODEL.glb OUT.png [--size PIXELS]

Each view is a perspective picture with a z-buffer, the base-colour texture (times its factor) lit by
one sun and a sky fill, plus the emissive texture (times its factor). It follows the node tree and its
translation, rotation and scale, and reads the tightly packed float attributes and 16/32-bit indices
that the project's writer produces. Metallic-roughness and normal maps are not shown.
"""
import argparse
import io
import json
import math
import os
import struct
import sys

import numpy
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from common.image_encode import encode_png  # noqa: E402

_TYPES = {5126: "<f4", 5123: "<u2", 5125: "<u4"}
_WIDTHS = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}


def _quaternion_matrix(x, y, z, w):
    return numpy.array([
        [1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
        [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
        [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]])


def _node_matrix(node):
    m = numpy.eye(4)
    if "matrix" in node:
        m = numpy.array(node["matrix"], dtype=float).reshape(4, 4).T
    t = numpy.eye(4)
    t[:3, 3] = node.get("translation", (0, 0, 0))
    r = numpy.eye(4)
    r[:3, :3] = _quaternion_matrix(*node.get("rotation", (0, 0, 0, 1)))
    s = numpy.diag(list(node.get("scale", (1, 1, 1))) + [1])
    return m @ t @ r @ s


class Model:
    """The triangles of a .gltf or .glb file in world space with their material look-ups."""

    def __init__(self, path):
        folder = os.path.dirname(path)
        with open(path, "rb") as stream:
            data = stream.read()
        if path.endswith(".glb"):
            json_length = struct.unpack_from("<I", data, 12)[0]
            self.doc = json.loads(data[20:20 + json_length])
            bin_length = struct.unpack_from("<I", data, 20 + json_length)[0]
            self.buffers = [data[28 + json_length:28 + json_length + bin_length]]
        else:
            self.doc = json.loads(data)
            self.buffers = []
            for buffer in self.doc["buffers"]:
                with open(os.path.join(folder, buffer["uri"]), "rb") as stream:
                    self.buffers.append(stream.read())
        self.images = []
        for image in self.doc.get("images", []):
            if "uri" in image:
                with open(os.path.join(folder, image["uri"]), "rb") as stream:
                    encoded = stream.read()
            else:
                view = self.doc["bufferViews"][image["bufferView"]]
                start = view.get("byteOffset", 0)
                encoded = self.buffers[view["buffer"]][start:start + view["byteLength"]]
            picture = Image.open(io.BytesIO(encoded)).convert("RGB")
            self.images.append(numpy.asarray(picture, dtype=numpy.float64) / 255.0)
        self.triangles = []  # (world positions (n, 3, 3), uvs (n, 3, 2), material index)
        scene = self.doc["scenes"][self.doc.get("scene", 0)]
        for root in scene["nodes"]:
            self._visit(root, numpy.eye(4))

    def accessor(self, index):
        accessor = self.doc["accessors"][index]
        view = self.doc["bufferViews"][accessor["bufferView"]]
        start = view.get("byteOffset", 0) + accessor.get("byteOffset", 0)
        width = _WIDTHS[accessor["type"]]
        data = numpy.frombuffer(self.buffers[view["buffer"]], dtype=_TYPES[accessor["componentType"]],
                                count=accessor["count"] * width, offset=start)
        return data.reshape(accessor["count"], width).astype(numpy.float64)

    def _visit(self, index, parent):
        node = self.doc["nodes"][index]
        world = parent @ _node_matrix(node)
        if "mesh" in node:
            for primitive in self.doc["meshes"][node["mesh"]]["primitives"]:
                positions = self.accessor(primitive["attributes"]["POSITION"])
                positions = (numpy.c_[positions, numpy.ones(len(positions))] @ world.T)[:, :3]
                if "TEXCOORD_0" in primitive["attributes"]:
                    uvs = self.accessor(primitive["attributes"]["TEXCOORD_0"])
                else:
                    uvs = numpy.zeros((len(positions), 2))
                faces = self.accessor(primitive["indices"]).astype(int).reshape(-1, 3)
                self.triangles.append((positions[faces], uvs[faces], primitive.get("material")))
        for child in node.get("children", []):
            self._visit(child, world)

    def texture(self, reference):
        if reference is None:
            return None
        return self.images[self.doc["textures"][reference["index"]]["source"]]


def _sample(image, uv):
    if image is None:
        return numpy.ones((len(uv), 3))
    h, w = image.shape[:2]
    x = numpy.floor((uv[:, 0] % 1.0) * w).astype(int) % w
    y = numpy.floor((uv[:, 1] % 1.0) * h).astype(int) % h
    return image[y, x]


def render_view(model, eye, target, size, fov_degrees=35.0):
    eye = numpy.asarray(eye, dtype=float)
    forward = numpy.asarray(target, dtype=float) - eye
    forward /= numpy.linalg.norm(forward)
    right = numpy.cross(forward, (0, 1, 0))
    right /= numpy.linalg.norm(right)
    up = numpy.cross(right, forward)
    focal = 0.5 * size / math.tan(math.radians(fov_degrees) / 2)
    colour = numpy.zeros((size, size, 3)) + numpy.array([0.05, 0.06, 0.09])
    depth = numpy.full((size, size), numpy.inf)
    sun = numpy.array([-0.4, 0.8, 0.45])
    sun /= numpy.linalg.norm(sun)
    for triangles, uvs, material_index in model.triangles:
        material = model.doc["materials"][material_index] if material_index is not None else {}
        pbr = material.get("pbrMetallicRoughness", {})
        base_image = model.texture(pbr.get("baseColorTexture"))
        base_factor = numpy.array(pbr.get("baseColorFactor", (1, 1, 1, 1))[:3])
        emissive_image = model.texture(material.get("emissiveTexture"))
        emissive_factor = numpy.array(material.get("emissiveFactor", (0, 0, 0)))
        for tri, uv in zip(triangles, uvs):
            normal = numpy.cross(tri[1] - tri[0], tri[2] - tri[0])
            normal /= numpy.linalg.norm(normal)
            if numpy.dot(normal, tri[0] - eye) >= 0:
                continue  # back face
            rel = tri - eye
            z = rel @ forward
            if numpy.any(z <= 1e-3):
                continue
            sx = size / 2 + focal * (rel @ right) / z
            sy = size / 2 - focal * (rel @ up) / z
            x0, x1 = max(int(math.floor(sx.min())), 0), min(int(math.ceil(sx.max())), size - 1)
            y0, y1 = max(int(math.floor(sy.min())), 0), min(int(math.ceil(sy.max())), size - 1)
            if x0 > x1 or y0 > y1:
                continue
            px, py = numpy.meshgrid(numpy.arange(x0, x1 + 1) + 0.5, numpy.arange(y0, y1 + 1) + 0.5)
            area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0])
            if abs(area) < 1e-9:
                continue
            w0 = ((sx[1] - px) * (sy[2] - py) - (sx[2] - px) * (sy[1] - py)) / area
            w1 = ((sx[2] - px) * (sy[0] - py) - (sx[0] - px) * (sy[2] - py)) / area
            w2 = 1 - w0 - w1
            inside = (w0 >= 0) & (w1 >= 0) & (w2 >= 0)
            if not inside.any():
                continue
            # Perspective-correct interpolation through 1/z.
            inv_z = w0 / z[0] + w1 / z[1] + w2 / z[2]
            pz = 1 / inv_z
            region = depth[y0:y1 + 1, x0:x1 + 1]
            visible = inside & (pz < region)
            if not visible.any():
                continue
            b = numpy.stack([w0 / z[0], w1 / z[1], w2 / z[2]], axis=-1)[visible] * pz[visible][:, None]
            pixel_uv = b @ uv
            lit = 0.25 + 0.55 * max(numpy.dot(normal, sun), 0.0) + 0.2 * (0.5 + 0.5 * normal[1])
            shade = _sample(base_image, pixel_uv) * base_factor * lit
            if emissive_image is not None or emissive_factor.any():
                shade = shade + _sample(emissive_image, pixel_uv) * emissive_factor
            region[visible] = pz[visible]
            colour[y0:y1 + 1, x0:x1 + 1][visible] = numpy.clip(shade, 0, 1)
    return colour


def render_sheet(model, size):
    """Four views: front three-quarter from above, from the side (front to the left), from above
    (front to the left) and from behind and below."""
    points = numpy.concatenate([t.reshape(-1, 3) for t, _, _ in model.triangles])
    centre = (points.min(axis=0) + points.max(axis=0)) / 2
    reach = numpy.linalg.norm(points.max(axis=0) - points.min(axis=0)) * 1.45
    views = [(-0.75, 0.45, 0.55), (0.0, 0.05, 1.0), (0.0, 1.0, 0.02), (0.8, -0.35, -0.5)]
    pictures = []
    for direction in views:
        d = numpy.array(direction) / numpy.linalg.norm(direction)
        pictures.append(render_view(model, centre + d * reach, centre, size))
    top = numpy.concatenate(pictures[:2], axis=1)
    bottom = numpy.concatenate(pictures[2:], axis=1)
    return numpy.clip(numpy.rint(numpy.concatenate([top, bottom], axis=0) * 255), 0, 255).astype(numpy.uint8)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("model")
    parser.add_argument("out")
    parser.add_argument("--size", type=int, default=400)
    args = parser.parse_args()
    sheet = render_sheet(Model(args.model), args.size)
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    with open(args.out, "wb") as stream:
        stream.write(encode_png(sheet))


if __name__ == "__main__":
    main()
