#!/usr/bin/python3
"""Makes the circus clown of the recycling production: data/models/quelmark/clown/clown.gltf and its
buffer clown.bin.

A cartoon clown in a harlequin suit, standing upright on y = 0 and facing +z, about 18.5 units tall
from the soles of its big red shoes to the pom-pom of its cone hat: baggy trousers and a round belly
split yellow and blue down the middle (each arm and leg the opposite colour of its half), three
pom-pom buttons, a white ruffle collar and cuffs, white gloves, a white face with a red nose, a red
smile, black eyes and brows, orange hair puffs on either side and a purple cone hat. The left arm
waves, the right hangs relaxed.

Nodes (all top-level, none with a transform of its own, since the scene overwrites their placement):
  "Body_7": the whole clown, one mesh "Body_7" with one primitive per material;
  "Cube": a striped circus drum to stand on, beside the clown; "Cube_001": a gift box with a bow.
The scene shows only "Body_7", scales it by a tenth and stands its lowest point on the floor.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from assets.gltf_writer import GltfDocument  # noqa: E402
from assets.smooth_shapes import (box, compose, cylinder, ellipsoid, lathe, rotate, scale, sphere,  # noqa: E402
                                  torus, translate, tube)
from common.generator_cli import output_path, parse_out_root  # noqa: E402

FOLDER = "data/models/quelmark/clown"

# (name, base colour, roughness): bright paints, a little sheen on the nose and the shoes.
MATERIALS = [
    ("Suit Yellow", (1.0, 0.78, 0.05), 0.6),
    ("Suit Blue", (0.08, 0.3, 0.95), 0.6),
    ("Clown White", (0.96, 0.95, 0.92), 0.7),
    ("Clown Red", (0.92, 0.04, 0.05), 0.35),
    ("Hair Orange", (1.0, 0.38, 0.02), 0.9),
    ("Hat Purple", (0.5, 0.1, 0.75), 0.55),
    ("Pom Green", (0.1, 0.8, 0.25), 0.7),
    ("Eye Black", (0.02, 0.02, 0.03), 0.3),
]

HEAD_CENTRE = (0.0, 13.3, 0.0)
HEAD_RADIUS = 2.0
SHOULDER_Y = 10.4


def _on_head(azimuth, elevation, lift=0.0):
    """A point on the head's surface: azimuth from +z towards +x, elevation up from the equator (radians)."""
    r = HEAD_RADIUS + lift
    return (HEAD_CENTRE[0] + r * math.cos(elevation) * math.sin(azimuth),
            HEAD_CENTRE[1] + r * math.sin(elevation),
            HEAD_CENTRE[2] + r * math.cos(elevation) * math.cos(azimuth))


def _half(side):
    """The angle range (start, end) of the lathe for the +x half (side +1) or the -x half (side -1)."""
    return (-math.pi / 2, math.pi / 2) if side > 0 else (math.pi / 2, 3 * math.pi / 2)


def legs_and_shoes(parts):
    for side in (1, -1):
        x = 1.05 * side
        trousers = lathe([[(1.1, 6.6), (1.25, 5.2), (1.2, 3.0), (1.0, 2.0)], [(1.0, 2.0), (0.55, 1.6)]], 20)
        parts["Suit Blue" if side > 0 else "Suit Yellow"].append(trousers.transformed(translate(x, 0.0, 0.0)))
        parts["Clown White"].append(torus(1.0, 0.22, 24, 10, wave=lambda a: 0.1 * math.sin(8 * a))
                                    .transformed(translate(x, 2.05, 0.0)))
        ankle = cylinder(0.45, 1.0, 1.8, 14)
        parts["Clown White"].append(ankle.transformed(translate(x, 0.0, 0.2)))
        # A long round shoe with a bulbous toe, its sole flattened onto the floor.
        shoe = ellipsoid((1.0, 0.75, 2.1), 10, 24).transformed(translate(x + 0.15 * side, 0.75, 1.0))
        toe = sphere(1.0, 10, 20).transformed(compose(translate(x + 0.2 * side, 0.82, 2.6), scale(1.1, 0.8, 1.0)))
        parts["Clown Red"].extend([shoe, toe])


def torso(parts):
    """The round belly, yellow on the clown's right (-x), blue on its left; three pom-pom buttons."""
    profile = [(0.0, 11.2), (1.5, 11.1), (2.3, 10.4), (2.75, 9.0), (2.85, 7.8), (2.6, 6.6), (1.9, 5.8),
               (0.9, 5.45), (0.0, 5.4)]
    for side, name in ((1, "Suit Blue"), (-1, "Suit Yellow")):
        start, end = _half(side)
        parts[name].append(lathe([profile], 14, start, end))
    for k, (y, colour) in enumerate(((9.6, "Clown Red"), (8.3, "Pom Green"), (7.0, "Clown Red"))):
        depth = 2.75 if k == 0 else 2.82
        parts[colour].append(sphere(0.42, 8, 16).transformed(translate(0.0, y, depth)))


def collar(parts):
    ruffle = torus(2.0, 0.5, 48, 10, wave=lambda a: 0.28 * math.sin(12 * a))
    parts["Clown White"].append(ruffle.transformed(compose(translate(0.0, 11.25, 0.0), scale(1.0, 0.7, 1.0))))


def arm(parts, side, elbow, hand, sleeve):
    shoulder = (2.1 * side, SHOULDER_Y, 0.0)
    path = [shoulder, elbow, hand]
    parts[sleeve].append(tube(path, [0.8, 0.7, 0.6], 16, 4))
    direction = [h - e for h, e in zip(hand, elbow)]
    length = math.sqrt(sum(d * d for d in direction))
    unit = [d / length for d in direction]
    cuff_at = [h - 0.15 * u for h, u in zip(hand, unit)]
    # The cuff ruffle stands across the forearm: turn the ring's +y onto the forearm's direction.
    tilt = math.degrees(math.acos(max(-1.0, min(1.0, unit[1]))))
    heading = math.degrees(math.atan2(unit[0], unit[2]))
    frame = compose(translate(*cuff_at), rotate("y", heading), rotate("x", tilt))
    parts["Clown White"].append(torus(0.6, 0.2, 20, 8, wave=lambda a: 0.08 * math.sin(7 * a)).transformed(frame))
    glove_at = [h + 0.55 * u for h, u in zip(hand, unit)]
    glove = ellipsoid((0.62, 0.7, 0.5), 8, 16)
    parts["Clown White"].append(glove.transformed(compose(translate(*glove_at), rotate("y", heading))))
    thumb = [g + 0.5 * side * (1 if k == 0 else 0) + (0.3 if k == 2 else 0) for k, g in enumerate(glove_at)]
    parts["Clown White"].append(sphere(0.26, 6, 12).transformed(translate(*thumb)))


def head(parts):
    parts["Clown White"].append(sphere(HEAD_RADIUS, 16, 32).transformed(translate(*HEAD_CENTRE)))
    parts["Clown Red"].append(sphere(0.55, 10, 20).transformed(translate(*_on_head(0.0, -0.05, 0.25))))
    for side in (1, -1):
        eye = _on_head(0.33 * side, 0.3)
        parts["Eye Black"].append(ellipsoid((0.2, 0.34, 0.14), 8, 14).transformed(compose(
            translate(*eye), rotate("y", math.degrees(0.33 * side)), rotate("x", -17.0))))
        brow = [_on_head(side * a, 0.62 + 0.1 * math.sin((a - 0.12) / 0.46 * math.pi), 0.02)
                for a in (0.12, 0.25, 0.38, 0.5)]
        parts["Eye Black"].append(tube(brow, [0.07] * 4, 8, 2))
        # Orange puffs of hair over the ears.
        for dy, dz, r in ((0.9, -0.4, 0.85), (0.0, -0.2, 0.95), (-0.8, -0.5, 0.75), (0.5, -1.2, 0.8)):
            centre = (side * 1.95, HEAD_CENTRE[1] + dy, dz)
            parts["Hair Orange"].append(sphere(r, 8, 16).transformed(translate(*centre)))
    smile = [_on_head(a, -0.42 + 0.35 * (a / 0.75) ** 2, 0.02) for a in (-0.75, -0.5, -0.25, 0.0, 0.25, 0.5, 0.75)]
    parts["Clown Red"].append(tube(smile, [0.16, 0.2, 0.23, 0.24, 0.23, 0.2, 0.16], 10, 3))


def hat(parts):
    """A purple cone hat tipped a little to the side with a green band and a yellow pom-pom."""
    tip_height = 3.0
    frame = compose(translate(0.0, HEAD_CENTRE[1] + 1.55, -0.2), rotate("z", -12.0), rotate("x", -8.0))
    parts["Hat Purple"].append(cylinder(1.15, 0.0, tip_height, 24, top_radius=0.0).transformed(frame))
    parts["Pom Green"].append(torus(1.12, 0.16, 32, 8).transformed(compose(frame, translate(0.0, 0.2, 0.0))))
    parts["Suit Yellow"].append(sphere(0.45, 8, 16).transformed(compose(frame, translate(0.0, tip_height + 0.25, 0.0))))


def clown_parts():
    parts = {name: [] for name, _, _ in MATERIALS}
    legs_and_shoes(parts)
    torso(parts)
    collar(parts)
    # The left arm (+x) waves over the shoulder; the right hangs loose, a little forward.
    arm(parts, 1, (3.5, 11.3, 0.5), (4.3, 13.2, 0.9), "Suit Yellow")
    arm(parts, -1, (-3.1, 8.7, 0.5), (-3.5, 6.9, 1.1), "Suit Blue")
    head(parts)
    hat(parts)
    return parts


def drum():
    """The pedestal: a circus drum with red and white staves, a white head and yellow rims."""
    parts = {"Clown Red": [], "Clown White": [], "Suit Yellow": []}
    for k in range(12):
        start = 2 * math.pi * k / 12
        stave = lathe([[(3.0, 3.4), (3.0, 0.4)]], 4, start, start + 2 * math.pi / 12)
        parts["Clown Red" if k % 2 else "Clown White"].append(stave.transformed(translate(-8.0, 0.0, 0.0)))
    parts["Clown White"].append(cylinder(3.0, 3.4, 3.7, 32).transformed(translate(-8.0, 0.0, 0.0)))
    parts["Suit Yellow"].append(torus(3.0, 0.25, 48, 10).transformed(translate(-8.0, 3.6, 0.0)))
    parts["Suit Yellow"].append(cylinder(3.2, 0.0, 0.4, 32).transformed(translate(-8.0, 0.0, 0.0)))
    return parts


def gift_box():
    ribbons = [box((7.25, -0.02, -1.52), (7.75, 2.62, 1.52)), box((5.98, -0.02, -0.25), (9.02, 2.62, 0.25))]
    parts = {"Pom Green": [box((6.0, 0.0, -1.5), (9.0, 2.6, 1.5))], "Clown Red": ribbons}
    for side in (1, -1):
        parts["Clown Red"].append(ellipsoid((0.6, 0.35, 0.3), 6, 12).transformed(compose(
            translate(7.5 + 0.5 * side, 2.85, 0.0), rotate("z", 25.0 * side))))
    return parts


def build():
    document = GltfDocument()
    materials = {name: document.add_material(name, base_color=(*colour, 1.0), metallic=0.0, roughness=roughness)
                 for name, colour, roughness in MATERIALS}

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

    nodes = [document.add_node("Body_7", mesh=mesh("Body_7", clown_parts())),
             document.add_node("Cube", mesh=mesh("Cube", drum())),
             document.add_node("Cube_001", mesh=mesh("Cube_001", gift_box()))]
    document.set_scene(nodes)
    return document


def main():
    args = parse_out_root(__doc__.split("\n")[0])
    build().write_gltf(output_path(args.out, f"{FOLDER}/clown.gltf"))


if __name__ == "__main__":
    main()
