#!/usr/bin/python3
"""Makes the train of the recycling production: data/models/quelmark/train/train.gltf and its buffer
train.bin.

A little steam train running along x, its locomotive at the +x end: a red boiler with cream bands,
a black smokebox with a lit headlamp and a tall chimney with a gold rim, a gold steam dome, a red cab with a cream
roof and dark windows, three pairs of big red driving wheels with coupling rods and a pair of small
leading wheels, buffers at the front; behind it one passenger carriage, red below and cream above,
with a row of warmly lit windows, a grey curved roof and two bogies. The wheels stand on y = 0, the
train is centred on x = 0 and z = 0, about 31.6 units long, 7.4 tall and 5.2 wide; the scene shows it at
a fifth of that.

Nodes (all top-level): "Body", the whole train in one mesh "Body" with one primitive per material,
without a transform of its own (the scene sets its placement); "RailStraight" and "RailStraight_001"
to "RailStraight_006", seven straight pieces of track of 10 units each laid end to end along x under
the train, sharing one mesh "RailStraight". The scene hides the track and turns every material matte.
"""
import os
import sys

import numpy

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from assets.gltf_writer import GltfDocument  # noqa: E402
from assets.smooth_shapes import box, compose, cylinder, lathe, rotate, scale, translate  # noqa: E402
from common.generator_cli import output_path, parse_out_root  # noqa: E402

FOLDER = "data/models/quelmark/train"

MATERIALS = [
    ("Train Red", (0.78, 0.06, 0.05)),
    ("Train Cream", (0.95, 0.86, 0.64)),
    ("Train Black", (0.06, 0.06, 0.07)),
    ("Train Gold", (0.95, 0.68, 0.18)),
    ("Roof Grey", (0.3, 0.3, 0.33)),
    ("Window Glass", (0.12, 0.16, 0.22)),
    ("Window Light", (1.0, 0.82, 0.45)),
    ("Rail Steel", (0.45, 0.45, 0.48)),
    ("Sleeper Wood", (0.35, 0.22, 0.12)),
]
# Lamps and lit windows glow a little of their own.
EMISSIVE = {"Window Light": (0.9, 0.6, 0.25)}

GAUGE = 1.6  # half the distance between the rails, which is also where the wheels run
RAIL_LENGTH = 10.0
RAIL_PIECES = 7


def along_x(radius, half_width, segments=24, top_radius=None):
    """A closed cylinder lying along x, centred on the origin (a boiler, a buffer)."""
    return cylinder(radius, -half_width, half_width, segments, top_radius).transformed(rotate("z", -90.0))


def across(radius, half_width, segments=24):
    """A closed cylinder lying along z, centred on the origin (a wheel, an axle)."""
    return cylinder(radius, -half_width, half_width, segments).transformed(rotate("x", 90.0))


def wheel(parts, x, radius, z_side):
    """A red wheel with a black tyre and a cream hub, its rim on y = 0, on the side z_side (+1 or -1)."""
    z = z_side * (GAUGE + 0.2)
    parts["Train Black"].append(across(radius, 0.2, 28).transformed(translate(x, radius, z)))
    parts["Train Red"].append(across(radius * 0.82, 0.24, 28).transformed(translate(x, radius, z)))
    parts["Train Cream"].append(across(radius * 0.22, 0.32, 14).transformed(translate(x, radius, z)))


def locomotive(parts):
    """In its own frame: the front buffers at x = 7.3, the cab's back at x = -6.5."""
    red, cream, black, gold = parts["Train Red"], parts["Train Cream"], parts["Train Black"], parts["Train Gold"]
    black.append(box((-6.5, 1.1, -1.9), (6.9, 1.9, 1.9)))
    red.append(box((6.9, 1.0, -2.1), (7.3, 2.2, 2.1)))  # buffer beam
    for z in (-1.4, 1.4):
        black.append(along_x(0.3, 0.35, 12).transformed(translate(7.65, 1.6, z)))
        black.append(along_x(0.45, 0.06, 16).transformed(translate(8.0, 1.6, z)))
    # Boiler with cream bands, black smokebox, gold dome, chimney and headlamp.
    boiler_y, boiler_r = 3.6, 1.7
    red.append(along_x(boiler_r, 4.0, 32).transformed(translate(1.5, boiler_y, 0.0)))
    for x in (-1.6, 1.5, 4.6):
        cream.append(along_x(boiler_r + 0.06, 0.15, 32).transformed(translate(x, boiler_y, 0.0)))
    black.append(along_x(boiler_r + 0.12, 0.7, 32).transformed(translate(6.1, boiler_y, 0.0)))
    black.append(lathe([[(0.0, 0.2), (1.3, 0.1), (boiler_r + 0.12, -0.1)]], 32)
                 .transformed(compose(translate(6.8, boiler_y, 0.0), rotate("z", -90.0))))
    gold.append(lathe([[(0.0, 1.0), (0.45, 0.9), (0.75, 0.55), (0.85, 0.0)], [(0.85, 0.0), (0.0, 0.0)]], 20)
                .transformed(translate(2.2, boiler_y + boiler_r - 0.2, 0.0)))
    chimney = translate(5.6, boiler_y + boiler_r - 0.2, 0.0)
    black.append(lathe([[(0.0, 2.3), (0.7, 2.3)], [(0.7, 2.3), (0.7, 2.0), (0.55, 1.8), (0.5, 0.0)],
                        [(0.5, 0.0), (0.0, 0.0)]], 24).transformed(chimney))
    gold.append(lathe([[(0.7, 2.3), (0.82, 2.3)], [(0.82, 2.3), (0.82, 2.05)], [(0.82, 2.05), (0.7, 2.05)]], 24)
                .transformed(chimney))
    gold.append(along_x(0.38, 0.25, 16).transformed(translate(6.95, boiler_y + boiler_r + 0.1, 0.0)))
    parts["Window Light"].append(along_x(0.3, 0.03, 16).transformed(translate(7.22, boiler_y + boiler_r + 0.1, 0.0)))
    # Running boards along the boiler.
    for z in (-1.0, 1.0):
        black.append(box((-2.5, 1.9, z * 2.3 - 0.3), (6.8, 2.1, z * 2.3 + 0.3)))
    # The cab: walls, cream roof with an overhang, dark windows on the sides and the front.
    red.append(box((-6.5, 1.9, -2.1), (-2.5, 6.8, 2.1)))
    cream.append(box((-6.9, 6.8, -2.4), (-2.2, 7.2, 2.4)))
    cream.append(box((-6.52, 4.55, -2.13), (-2.48, 4.75, 2.13)))
    for z in (-1.0, 1.0):
        parts["Window Glass"].append(box((-5.8, 4.9, z * 2.1 - 0.04), (-3.2, 6.3, z * 2.1 + 0.04)))
        parts["Window Glass"].append(box((-2.54, 5.0, z * 1.2 - 0.6), (-2.46, 6.3, z * 1.2 + 0.6)))
    # Wheels: three driving pairs joined by rods, a leading pair under the smokebox.
    drivers = (-4.6, -1.6, 1.4)
    for side in (1, -1):
        for x in drivers:
            wheel(parts, x, 1.3, side)
        wheel(parts, 4.9, 0.8, side)
        z = side * (GAUGE + 0.5)
        gold.append(box((drivers[0] - 0.2, 0.95, z - 0.08), (drivers[-1] + 0.2, 1.25, z + 0.08)))
        black.append(box((1.6, 1.15, z - 0.2), (4.4, 1.95, z + 0.1)))  # cylinder block
    for x in drivers + (4.9,):
        black.append(across(0.2, GAUGE + 0.3, 10).transformed(translate(x, 1.3 if x in drivers else 0.8, 0.0)))


def carriage(parts, x0, x1):
    """A passenger carriage from x0 to x1 in the locomotive's frame: red below the waist, cream above."""
    red, cream, black = parts["Train Red"], parts["Train Cream"], parts["Train Black"]
    half = 2.2
    black.append(box((x0 + 0.3, 1.1, -1.7), (x1 - 0.3, 1.9, 1.7)))
    red.append(box((x0, 1.9, -half), (x1, 4.0, half)))
    cream.append(box((x0, 4.0, -half), (x1, 6.6, half)))
    red.append(box((x0 - 0.02, 3.9, -half - 0.03), (x1 + 0.02, 4.1, half + 0.03)))
    # The roof: a shallow arch lying along x.
    roof = lathe([[(0.0, 0.5), (half + 0.25, 0.5)], [(half + 0.25, 0.5), (half + 0.25, -0.5)],
                  [(half + 0.25, -0.5), (0.0, -0.5)]], 32)
    parts["Roof Grey"].append(roof.transformed(compose(translate((x0 + x1) / 2, 6.6, 0.0), rotate("z", -90.0),
                                          scale(0.35 / (half + 0.25), x1 - x0 + 0.4, 1.0))))
    count = 6
    pitch = (x1 - x0 - 1.6) / count
    for k in range(count):
        xa = x0 + 0.8 + k * pitch + 0.25
        for z in (-1.0, 1.0):
            parts["Window Light"].append(box((xa, 4.5, z * half - 0.04), (xa + pitch - 0.5, 6.0, z * half + 0.04)))
    for z in (-1.0, 1.0):
        parts["Window Glass"].append(box((x1 - 0.04, 4.5, z * 1.1 - 0.5), (x1 + 0.04, 6.0, z * 1.1 + 0.5)))
        parts["Window Glass"].append(box((x0 - 0.04, 4.5, z * 1.1 - 0.5), (x0 + 0.04, 6.0, z * 1.1 + 0.5)))
    # Two bogies of two axles each, and couplings at both ends.
    for centre in (x0 + 3.0, x1 - 3.0):
        black.append(box((centre - 1.8, 0.8, -GAUGE - 0.45), (centre + 1.8, 1.2, GAUGE + 0.45)))
        for x in (centre - 1.1, centre + 1.1):
            for side in (1, -1):
                wheel(parts, x, 0.8, side)
            black.append(across(0.15, GAUGE + 0.3, 10).transformed(translate(x, 0.8, 0.0)))
    for x, direction in ((x0, -1), (x1, 1)):
        black.append(box((min(x, x + direction * 0.6), 1.3, -0.2), (max(x, x + direction * 0.6), 1.7, 0.2)))


def train_parts():
    parts = {name: [] for name, _ in MATERIALS}
    locomotive(parts)
    carriage(parts, -22.9, -7.3)
    # Centred on x = 0 from buffer to coupling.
    xs = numpy.concatenate([piece.positions[:, 0] for pieces in parts.values() for piece in pieces])
    shift = translate(-(xs.min() + xs.max()) / 2, 0.0, 0.0)
    return {name: [piece.transformed(shift) for piece in pieces] for name, pieces in parts.items()}


def rail_parts():
    """One straight piece of track centred on its node: two rails on eight sleepers."""
    parts = {"Rail Steel": [], "Sleeper Wood": []}
    half = RAIL_LENGTH / 2
    for z in (-GAUGE, GAUGE):
        parts["Rail Steel"].append(box((-half, -0.35, z - 0.12), (half, 0.0, z + 0.12)))
    for k in range(8):
        x = -half + (k + 0.5) * RAIL_LENGTH / 8
        parts["Sleeper Wood"].append(box((x - 0.35, -0.6, -GAUGE - 0.9), (x + 0.35, -0.35, GAUGE + 0.9)))
    return parts


def build():
    document = GltfDocument()
    materials = {name: document.add_material(name, base_color=(*colour, 1.0), metallic=0.1, roughness=0.9,
                                             emissive=EMISSIVE.get(name, (0.0, 0.0, 0.0)))
                 for name, colour in MATERIALS}

    def mesh(name, parts):
        primitives = []
        for material, pieces in parts.items():
            if not pieces:
                continue
            merged = pieces[0]
            for piece in pieces[1:]:
                merged = merged.extend(piece)
            primitives.append((*merged.attributes(), materials[material]))
        return document.add_mesh(name, primitives)

    nodes = [document.add_node("Body", mesh=mesh("Body", train_parts()))]
    rail = mesh("RailStraight", rail_parts())
    for k in range(RAIL_PIECES):
        name = "RailStraight" if k == 0 else f"RailStraight_{k:03d}"
        x = (k - (RAIL_PIECES - 1) / 2) * RAIL_LENGTH
        nodes.append(document.add_node(name, mesh=rail, translation=(x, 0.0, 0.0)))
    document.set_scene(nodes)
    return document


def main():
    args = parse_out_root(__doc__.split("\n")[0])
    build().write_gltf(output_path(args.out, f"{FOLDER}/train.gltf"))


if __name__ == "__main__":
    main()
