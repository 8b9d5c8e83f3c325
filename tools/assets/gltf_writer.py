"""A small glTF 2.0 writer for the project's generated models, text (.gltf + .bin + image files) or binary (.glb).

It writes only what the engine's loader accepts: indexed triangle lists with tightly packed float
POSITION, NORMAL, TANGENT (four components, w = +1) and TEXCOORD_0, 16- or 32-bit indices, metallic-
roughness materials with every factor written out (the loader keeps its own preset for a missing one),
8-bit PNG or JPEG images with lower-case extensions, and plain node transforms. The output is a pure
function of the content: the JSON keys keep the order of construction, floats are written as Python
writes them, and there are no time stamps.
"""
import json
import os
import struct

import numpy

ARRAY_BUFFER = 34962
ELEMENT_ARRAY_BUFFER = 34963
FLOAT = 5126
UNSIGNED_SHORT = 5123
UNSIGNED_INT = 5125
TRIANGLES = 4
LINEAR = 9729
LINEAR_MIPMAP_LINEAR = 9987
REPEAT = 10497

_MIME_TYPES = {".png": "image/png", ".jpeg": "image/jpeg", ".jpg": "image/jpeg"}
_ATTRIBUTE_SIZES = {"POSITION": 3, "NORMAL": 3, "TANGENT": 4, "TEXCOORD_0": 2}
_ALPHA_MODES = ("OPAQUE", "MASK", "BLEND")


def _pad(data, multiple=4, fill=b"\x00"):
    return data + fill * (-len(data) % multiple)


class GltfDocument:
    """Collects the parts of one model; `write_gltf` or `write_glb` stores it."""

    def __init__(self, generator="Zorvane gltf_writer"):
        self._generator = generator
        self._binary = bytearray()
        self._buffer_views = []
        self._accessors = []
        self._images = []
        self._image_files = []
        self._samplers = []
        self._textures = []
        self._materials = []
        self._meshes = []
        self._nodes = []
        self._scene_nodes = None

    # Binary data -------------------------------------------------------------------------------------

    def _add_view(self, data, target=None):
        self._binary.extend(b"\x00" * (-len(self._binary) % 4))
        view = {"buffer": 0, "byteOffset": len(self._binary), "byteLength": len(data)}
        if target is not None:
            view["target"] = target
        self._binary.extend(data)
        self._buffer_views.append(view)
        return len(self._buffer_views) - 1

    def _add_float_accessor(self, values, components):
        values = numpy.ascontiguousarray(values, dtype="<f4")
        if values.ndim != 2 or values.shape[1] != components or len(values) == 0:
            raise ValueError(f"expected a non-empty (n, {components}) float array, got shape {values.shape}")
        if not numpy.all(numpy.isfinite(values)):
            raise ValueError("vertex data holds a value that is not finite")
        accessor = {
            "bufferView": self._add_view(values.tobytes(), ARRAY_BUFFER),
            "componentType": FLOAT,
            "count": len(values),
            "type": {2: "VEC2", 3: "VEC3", 4: "VEC4"}[components],
            "min": [float(v) for v in values.min(axis=0)],
            "max": [float(v) for v in values.max(axis=0)],
        }
        self._accessors.append(accessor)
        return len(self._accessors) - 1

    def _add_index_accessor(self, indices, vertex_count):
        indices = numpy.asarray(indices, dtype=numpy.int64).reshape(-1)
        if len(indices) == 0 or len(indices) % 3 != 0:
            raise ValueError("a triangle list needs a non-zero multiple of three indices")
        if indices.min() < 0 or indices.max() >= vertex_count:
            raise ValueError("an index lies outside the vertices")
        wide = vertex_count > 65535
        data = indices.astype("<u4" if wide else "<u2")
        accessor = {
            "bufferView": self._add_view(data.tobytes(), ELEMENT_ARRAY_BUFFER),
            "componentType": UNSIGNED_INT if wide else UNSIGNED_SHORT,
            "count": len(indices),
            "type": "SCALAR",
        }
        self._accessors.append(accessor)
        return len(self._accessors) - 1

    # Images, textures and materials ------------------------------------------------------------------

    def add_image(self, uri, data):
        """An encoded image; `uri` is its file name beside a .gltf file (e.g. "textures/hull_baseColor.png")."""
        extension = os.path.splitext(uri)[1]
        if extension not in _MIME_TYPES:
            raise ValueError(f"image {uri}: the extension must be one of {sorted(_MIME_TYPES)}")
        name = os.path.splitext(os.path.basename(uri))[0]
        self._images.append({"name": name, "mimeType": _MIME_TYPES[extension]})
        self._image_files.append((uri, bytes(data)))
        return len(self._images) - 1

    def add_texture(self, image):
        """A texture of an image, sampled trilinearly with repeat (the loader sets the same itself)."""
        if not self._samplers:
            self._samplers.append({"magFilter": LINEAR, "minFilter": LINEAR_MIPMAP_LINEAR,
                                   "wrapS": REPEAT, "wrapT": REPEAT})
        self._textures.append({"sampler": 0, "source": image})
        return len(self._textures) - 1

    def add_material(self, name, base_color=(1.0, 1.0, 1.0, 1.0), metallic=1.0, roughness=1.0,
                     emissive=(0.0, 0.0, 0.0), base_color_texture=None, metallic_roughness_texture=None,
                     normal_texture=None, emissive_texture=None, alpha_mode="OPAQUE", double_sided=False):
        if not name:
            raise ValueError("every material needs a name: the scenes look them up by name")
        if alpha_mode not in _ALPHA_MODES:
            raise ValueError(f"alpha mode {alpha_mode!r} is not one of {_ALPHA_MODES}")
        pbr = {"baseColorFactor": [float(c) for c in base_color]}
        if base_color_texture is not None:
            pbr["baseColorTexture"] = {"index": base_color_texture}
        pbr["metallicFactor"] = float(metallic)
        pbr["roughnessFactor"] = float(roughness)
        if metallic_roughness_texture is not None:
            pbr["metallicRoughnessTexture"] = {"index": metallic_roughness_texture}
        material = {"name": name, "pbrMetallicRoughness": pbr}
        if normal_texture is not None:
            material["normalTexture"] = {"index": normal_texture}
        if emissive_texture is not None:
            material["emissiveTexture"] = {"index": emissive_texture}
        material["emissiveFactor"] = [float(c) for c in emissive]
        material["alphaMode"] = alpha_mode
        material["doubleSided"] = bool(double_sided)
        self._materials.append(material)
        return len(self._materials) - 1

    # Meshes and nodes --------------------------------------------------------------------------------

    def add_mesh(self, name, primitives):
        """`primitives`: a list of (attributes, indices, material), attributes a dict of float arrays
        keyed by POSITION, NORMAL, TANGENT and TEXCOORD_0 (POSITION required)."""
        written = []
        for attributes, indices, material in primitives:
            if "POSITION" not in attributes:
                raise ValueError("a primitive needs positions")
            count = len(attributes["POSITION"])
            accessors = {}
            for key in sorted(attributes):
                if key not in _ATTRIBUTE_SIZES:
                    raise ValueError(f"attribute {key} is not one the loader accepts")
                values = numpy.asarray(attributes[key], dtype=numpy.float64)
                if len(values) != count:
                    raise ValueError(f"attribute {key} has {len(values)} entries for {count} vertices")
                if key == "TANGENT" and not numpy.all(values[:, 3] == 1.0):
                    raise ValueError("tangents must have w = +1: the loader drops the handedness")
                accessors[key] = self._add_float_accessor(values, _ATTRIBUTE_SIZES[key])
            written.append({"attributes": accessors, "indices": self._add_index_accessor(indices, count),
                            "material": material, "mode": TRIANGLES})
        self._meshes.append({"name": name, "primitives": written})
        return len(self._meshes) - 1

    def add_node(self, name, mesh=None, children=(), translation=None, rotation=None, scale=None):
        node = {"name": name}
        if children:
            node["children"] = list(children)
        if mesh is not None:
            node["mesh"] = mesh
        for key, value, size in (("translation", translation, 3), ("rotation", rotation, 4), ("scale", scale, 3)):
            if value is not None:
                if len(value) != size:
                    raise ValueError(f"node {name}: {key} needs {size} numbers")
                node[key] = [float(v) for v in value]
        self._nodes.append(node)
        return len(self._nodes) - 1

    def set_scene(self, root_nodes):
        self._scene_nodes = list(root_nodes)

    # Output ------------------------------------------------------------------------------------------

    def _json(self, buffer, images):
        if self._scene_nodes is None:
            raise ValueError("set_scene() was not called")
        document = {"asset": {"version": "2.0", "generator": self._generator}, "scene": 0,
                    "scenes": [{"nodes": self._scene_nodes}], "nodes": self._nodes, "meshes": self._meshes}
        for key, items in (("materials", self._materials), ("textures", self._textures),
                           ("images", images), ("samplers", self._samplers), ("accessors", self._accessors),
                           ("bufferViews", self._buffer_views), ("buffers", [buffer])):
            if items:
                document[key] = items
        return json.dumps(document, indent=1, ensure_ascii=True, allow_nan=False).encode("ascii") + b"\n"

    def write_gltf(self, path):
        """Writes PATH (.gltf), its buffer PATH-stem.bin and the image files beside it."""
        if not path.endswith(".gltf"):
            raise ValueError(f"{path}: a text model ends with .gltf")
        folder = os.path.dirname(path)
        bin_name = os.path.splitext(os.path.basename(path))[0] + ".bin"
        images = []
        for image, (uri, data) in zip(self._images, self._image_files):
            images.append({"name": image["name"], "uri": uri})
            _write(os.path.join(folder, uri), data)
        binary = _pad(bytes(self._binary))
        _write(os.path.join(folder, bin_name), binary)
        _write(path, self._json({"byteLength": len(binary), "uri": bin_name}, images))

    def write_glb(self, path):
        """Writes one .glb file; images go into the binary chunk."""
        if not path.endswith(".glb"):
            raise ValueError(f"{path}: a binary model ends with .glb")
        # The images join the binary chunk for this file only, so the document can be written again.
        saved_binary, saved_views = bytearray(self._binary), list(self._buffer_views)
        images = []
        for image, (_, data) in zip(self._images, self._image_files):
            images.append({"name": image["name"], "bufferView": self._add_view(data), "mimeType": image["mimeType"]})
        binary = _pad(bytes(self._binary))
        text = _pad(self._json({"byteLength": len(binary)}, images), fill=b" ")
        self._binary, self._buffer_views = saved_binary, saved_views
        chunks = (struct.pack("<I4s", len(text), b"JSON") + text + struct.pack("<I4s", len(binary), b"BIN\x00")
                  + binary)
        _write(path, struct.pack("<4sII", b"glTF", 2, 12 + len(chunks)) + chunks)


def _write(path, data):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def single_mesh_document(name, material_name, attributes, indices, base_color, metallic, roughness):
    """One node `name` holding one mesh `name` of one primitive with one material: the shape of the
    models that scenes instance by the hundred and recolour through that material."""
    document = GltfDocument()
    material = document.add_material(material_name, base_color=base_color, metallic=metallic, roughness=roughness)
    mesh = document.add_mesh(name, [(attributes, indices, material)])
    document.set_scene([document.add_node(name, mesh=mesh)])
    return document
