"""Reads the glTF files the project's writer makes (.gltf with its files, or .glb) for the tests."""
import json
import os
import struct

import numpy

WIDTHS = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}
DTYPES = {5121: "<u1", 5123: "<u2", 5125: "<u4", 5126: "<f4"}


class GltfFile:
    """A parsed .gltf or .glb file with its buffers and encoded images."""

    def __init__(self, path):
        with open(path, "rb") as stream:
            data = stream.read()
        folder = os.path.dirname(path)
        self.external_images = {}
        if path.endswith(".glb"):
            magic, version, length = struct.unpack_from("<4sII", data)
            assert magic == b"glTF" and version == 2 and length == len(data), "bad GLB header"
            json_length, json_kind = struct.unpack_from("<I4s", data, 12)
            assert json_kind == b"JSON"
            self.doc = json.loads(data[20:20 + json_length])
            bin_start = 20 + json_length
            bin_length, bin_kind = struct.unpack_from("<I4s", data, bin_start)
            assert bin_kind == b"BIN\x00"
            self.buffers = [data[bin_start + 8:bin_start + 8 + bin_length]]
        else:
            self.doc = json.loads(data)
            self.buffers = []
            for buffer in self.doc["buffers"]:
                with open(os.path.join(folder, buffer["uri"]), "rb") as stream:
                    self.buffers.append(stream.read())
            for image in self.doc.get("images", []):
                with open(os.path.join(folder, image["uri"]), "rb") as stream:
                    self.external_images[image["uri"]] = stream.read()

    def accessor(self, index):
        accessor = self.doc["accessors"][index]
        view = self.doc["bufferViews"][accessor["bufferView"]]
        width = WIDTHS[accessor["type"]]
        start = view.get("byteOffset", 0) + accessor.get("byteOffset", 0)
        values = numpy.frombuffer(self.buffers[view["buffer"]], dtype=DTYPES[accessor["componentType"]],
                                  count=accessor["count"] * width, offset=start)
        return values.reshape(accessor["count"], width)

    def image_bytes(self, image):
        if "uri" in image:
            return self.external_images[image["uri"]]
        view = self.doc["bufferViews"][image["bufferView"]]
        start = view.get("byteOffset", 0)
        return self.buffers[view["buffer"]][start:start + view["byteLength"]]

    def primitives(self):
        for mesh in self.doc["meshes"]:
            yield from mesh["primitives"]


def read_png_header(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
    return width, height, depth, colour
