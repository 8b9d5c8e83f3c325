#!/usr/bin/python3
"""Makes the old CRT computer monitor of the train scene: data/models/modelhub/crt_monitor/crt.gltf (+ crt.bin).

A beige plastic case with a slight bezel around a bulging dark tube face, the deep tapered tube housing
behind it with vent slats on its back, power button, LED and two trim knobs on the chin, standing on a
tilt-and-swivel foot. The monitor faces +X, about 92 units tall (the scene scales it by 0.01).

The scene adds its own screen under the wrapping node "crt": a square plane of side 0.75 x the model's
depth along z, turned by rotate(-90 deg about x), rotate(+90 deg about z), scale(1, 0.88, 0.95),
rotate(-0.075 rad about x), and moved to x = 0.833 x (the model's largest x). That plane faces +X and
leans back by about 4 degrees, so the whole body leans back on its foot by the same angle, and the
body's place along x is solved so that the plane sits just in front of the centre of the glass and
inside the bezel's opening.

Nodes (the engine's loader hangs them under "crt"): "Monitor" holding "Body" (tilted; holding "Case",
"Tube_Face" and "Front_Controls") and "Stand". Materials: "Case_Plastic", "Tube_Glass", "Black_Plastic",
"Power_LED".
"""
import math
import os
import sys

import numpy

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from assets.gltf_writer import GltfDocument  # noqa: E402
from assets.low_poly_mesh import Mesh  # noqa: E402
from assets.solid_shapes import box, prism  # noqa: E402
from common.generator_cli import output_path, parse_out_root  # noqa: E402

OUTPUT = "data/models/modelhub/crt_monitor/crt.gltf"

# How the scene builds and places its screen plane.
SCREEN_SIDE_OF_DEPTH = 0.75
SCREEN_X_OF_HIGH = 0.833

# The body, in its own frame: the centre of the glass at the origin, the face looking along +X.
CASE_HALF_WIDTH = 42.0       # half of the model's depth along z
OPENING_HALF = (33.0, 31.5)  # bezel opening: half width (z), half height (y)
GLASS_INSET = 0.8            # the glass rim lies this much inside the opening
BEZEL_TOP, BEZEL_BOTTOM = 6.0, 12.0
RECESS = 1.8                 # bezel front in front of the glass centre
GLASS_BULGE = 0.9            # the glass rim lies this much behind its centre
FRONT_CHAMFER = 1.5
SHELL_DEPTH = 16.0
TUBE_DEPTH = 58.0
BACK_DEPTH = 6.0
SCREEN_GAP = 0.4             # the plane floats this far in front of the glass centre
STAND_HEIGHT = 10.0


def screen_transform():
    """The scene's screen matrix as its vector library builds it: M = Rx(-pi/2) Rz(pi/2) S Rx(-0.075)."""
    def rotation(angle, axis):
        c, s = math.cos(angle), math.sin(angle)
        i, j = {"x": (1, 2), "z": (0, 1)}[axis]
        m = numpy.eye(4)
        m[i, i], m[i, j], m[j, i], m[j, j] = c, -s, s, c
        return m

    half_pi = 1.5707964
    return (rotation(-half_pi, "x") @ rotation(half_pi, "z") @ numpy.diag([1.0, 0.88, 0.95, 1.0])
            @ rotation(-0.075, "x"))


def screen_frame():
    """The plane's lean back from the vertical (radians) and its height per unit of side: the plane's
    own z axis (its texture's v) becomes the upward edge of the screen."""
    up = screen_transform()[:3, 2]
    return math.atan2(-up[0], up[1]), float(numpy.linalg.norm(up))


def rounded_outline(x, half_width, y_low, y_high, chamfer, steps=3):
    """A rectangle in the plane x = const with cut corners, counter-clockwise seen from +X, its long sides
    split into `steps` pieces so that scaled copies make a smooth-ish dome."""
    corners = [(y_low, -half_width + chamfer), (y_low, half_width - chamfer), (y_low + chamfer, half_width),
               (y_high - chamfer, half_width), (y_high, half_width - chamfer), (y_high, -half_width + chamfer),
               (y_high - chamfer, -half_width), (y_low + chamfer, -half_width)]
    points = []
    for k, (y0, z0) in enumerate(corners):
        y1, z1 = corners[(k + 1) % len(corners)]
        pieces = steps if k % 2 == 0 else 1
        for step in range(pieces):
            t = step / pieces
            points.append(numpy.array([x, y0 + (y1 - y0) * t, z0 + (z1 - z0) * t]))
    return points


def bridge(mesh, ring_a, ring_b, outward_of, scale=8.0):
    """Quads between two rings of the same number of points; `outward_of(centre)` gives the side each
    quad faces."""
    for k in range(len(ring_a)):
        quad = [ring_a[k], ring_a[(k + 1) % len(ring_a)], ring_b[(k + 1) % len(ring_b)], ring_b[k]]
        normal = numpy.cross(quad[1] - quad[0], quad[3] - quad[0])
        if numpy.linalg.norm(normal) < 1e-9:
            normal = numpy.cross(quad[2] - quad[1], quad[0] - quad[1])
        centre = sum(quad) / 4
        if numpy.dot(normal, outward_of(centre)) < 0:
            normal = -normal
        u_axis = quad[1] - quad[0] if numpy.linalg.norm(quad[1] - quad[0]) > 1e-9 else quad[2] - quad[3]
        mesh.add_planar_polygon(quad, normal, u_axis, scale)


def case_shell():
    """The beige case: chamfered bezel frame, recess walls, shell, tapered tube housing and back cap,
    and the dark vent slats on the back."""
    beige, black = Mesh(), Mesh()
    hz, hy = OPENING_HALF
    top, bottom = hy + BEZEL_TOP, -hy - BEZEL_BOTTOM
    outer = rounded_outline(RECESS - FRONT_CHAMFER, CASE_HALF_WIDTH, bottom, top, 4.0, steps=1)
    front = rounded_outline(RECESS, CASE_HALF_WIDTH - FRONT_CHAMFER, bottom + FRONT_CHAMFER, top - FRONT_CHAMFER, 3.0,
                            steps=1)
    opening = rounded_outline(RECESS, hz, -hy, hy, 2.0, steps=1)
    rim = rounded_outline(-GLASS_BULGE, hz - GLASS_INSET, -hy + GLASS_INSET, hy - GLASS_INSET, 1.6, steps=1)
    axis_out = lambda p: numpy.array([0.0, p[1], p[2]])  # noqa: E731
    bridge(beige, front, opening, lambda p: numpy.array([1.0, 0.0, 0.0]))
    bridge(beige, outer, front, lambda p: axis_out(p) + numpy.array([1.0, 0.0, 0.0]) * 30)
    bridge(beige, opening, rim, lambda p: -axis_out(p))
    back_of_shell = RECESS - SHELL_DEPTH
    shell_back = [p + numpy.array([back_of_shell - outer[0][0], 0.0, 0.0]) for p in outer]
    prism(beige, shell_back, outer, scale=8.0, caps=(True, False))

    def tube_outline(x, half_width, y_low, y_high):
        return [numpy.array(p) for p in rounded_outline(x, half_width, y_low, y_high, 5.0, steps=1)]

    tube_front = tube_outline(back_of_shell, 37.0, -38.0, 33.0)
    back_of_tube = back_of_shell - TUBE_DEPTH
    tube_back = tube_outline(back_of_tube, 19.0, -28.0, 12.0)
    prism(beige, tube_back, tube_front, scale=8.0, caps=(False, False))
    cap_front = tube_outline(back_of_tube, 15.0, -25.0, 9.0)
    cap_back = tube_outline(back_of_tube - BACK_DEPTH, 13.0, -23.0, 7.0)
    # The tube housing's back face, then the neck housing on it.
    beige.add_planar_polygon(tube_back, (-1.0, 0.0, 0.0), (0.0, 0.0, 1.0), 8.0)
    prism(beige, cap_back, cap_front, scale=8.0, caps=(True, False))
    for k in range(6):
        y = -19.0 + k * 4.5
        box(black, (back_of_tube - BACK_DEPTH - 0.4, y, -9.0), (back_of_tube - BACK_DEPTH + 0.01, y + 1.6, 9.0))
    # Vent slats along the top of the shell.
    for k in range(8):
        z = -24.0 + k * 6.5
        box(black, (back_of_shell + 2.0, top - 0.01, z), (RECESS - 5.0, top + 0.3, z + 2.0))
    return beige, black


def tube_face():
    """The glass: rings of the rim outline scaled towards the centre, each a little further forward."""
    glass = Mesh()
    hz, hy = OPENING_HALF
    rings = []
    for s in (1.0, 0.8, 0.6, 0.35):
        x = -GLASS_BULGE * s * s
        rings.append([numpy.array([x, p[1] * s, p[2] * s])
                      for p in rounded_outline(0.0, hz - GLASS_INSET, -hy + GLASS_INSET, hy - GLASS_INSET, 1.6)])
    forward = lambda p: numpy.array([1.0, 0.0, 0.0])  # noqa: E731
    for outer, inner in zip(rings, rings[1:]):
        bridge(glass, outer, inner, forward, scale=60.0)
    centre = numpy.zeros(3)
    for k in range(len(rings[-1])):
        glass.add_planar_polygon([centre, rings[-1][k], rings[-1][(k + 1) % len(rings[-1])]], (1.0, 0.0, 0.0),
                                 (0.0, 0.0, -1.0), 60.0)
    return glass


def front_controls():
    """On the chin, seen from the front (+X, so right is -z): power button and LED on the right, two trim
    knobs beside them, a dark badge on the left."""
    black, led = Mesh(), Mesh()
    hy = OPENING_HALF[1]
    chin = -hy - BEZEL_BOTTOM / 2
    box(black, (RECESS - 0.01, chin - 1.4, -38.0), (RECESS + 0.7, chin + 1.4, -33.5))
    box(led, (RECESS - 0.01, chin - 0.5, -31.0), (RECESS + 0.35, chin + 0.5, -30.0))
    for z in (-26.0, -21.5):
        black.add_lathe([(0.0, 1.1), (1.1, 1.1), (1.2, 0.0), (0.0, 0.0)], 12, origin=(RECESS - 0.01, chin, z),
                        axis=(1, 0, 0), side=(0, 1, 0))
    box(black, (RECESS - 0.01, chin - 1.2, 24.0), (RECESS + 0.2, chin + 1.2, 36.0))
    return black, led


def stand(body_low, neck_x):
    """The tilt-and-swivel foot below the body: a round base, a swivel ring and a neck up into the body."""
    plastic = Mesh()
    base = body_low - STAND_HEIGHT
    base_x = neck_x - 2.0
    plastic.add_lathe([(0.0, base + 2.6), (21.0, base + 2.6), (24.0, base + 1.0), (24.0, base), (0.0, base)], 32,
                      origin=(base_x, 0.0, 0.0))
    plastic.add_lathe([(0.0, base + 5.5), (12.0, base + 5.5), (14.0, base + 2.5), (0.0, base + 2.5)], 24,
                      origin=(base_x, 0.0, 0.0))
    neck_bottom = [(neck_x - 8.0, base + 5.0, -11.0), (neck_x + 8.0, base + 5.0, -11.0),
                   (neck_x + 8.0, base + 5.0, 11.0), (neck_x - 8.0, base + 5.0, 11.0)]
    neck_top = [(x, body_low + 11.0, z) for x, _, z in neck_bottom]
    prism(plastic, neck_bottom, neck_top, scale=8.0)
    return plastic


def body_transform(points):
    """Lean and place of the body: turned back about z like the screen, and moved along x so that the
    screen plane (at 0.833 x the model's largest x) lands SCREEN_GAP in front of the glass centre."""
    lean, _ = screen_frame()
    c, s = math.cos(lean), math.sin(lean)
    turned_x = points[:, 0] * c - points[:, 1] * s
    front = float(turned_x.max())
    shift = (SCREEN_X_OF_HIGH * front - SCREEN_GAP) / (1.0 - SCREEN_X_OF_HIGH)
    rotation = (0.0, 0.0, math.sin(lean / 2), math.cos(lean / 2))
    matrix = numpy.eye(4)
    matrix[:2, :2] = [[c, -s], [s, c]]
    matrix[0, 3] = shift
    return rotation, (shift, 0.0, 0.0), matrix


def build():
    document = GltfDocument()
    case = document.add_material("Case_Plastic", base_color=(0.62, 0.56, 0.42, 1.0), metallic=0.0, roughness=0.55)
    glass = document.add_material("Tube_Glass", base_color=(0.025, 0.035, 0.03, 1.0), metallic=0.0, roughness=0.12)
    black = document.add_material("Black_Plastic", base_color=(0.045, 0.045, 0.042, 1.0), metallic=0.0, roughness=0.6)
    led = document.add_material("Power_LED", base_color=(0.05, 0.3, 0.06, 1.0), metallic=0.0, roughness=0.4,
                                emissive=(0.15, 1.0, 0.2))

    beige, vents = case_shell()
    face = tube_face()
    buttons, light = front_controls()
    body_points = numpy.concatenate([m.attributes()[0]["POSITION"] for m in (beige, vents, face, buttons, light)])
    rotation, translation, matrix = body_transform(body_points)
    world = (numpy.c_[body_points, numpy.ones(len(body_points))] @ matrix.T)[:, :3]
    neck_local = numpy.array([-22.0, 0.0, 0.0, 1.0])
    foot = stand(float(world[:, 1].min()), float((matrix @ neck_local)[0]))

    def mesh(name, parts):
        primitives = []
        for part, material in parts:
            attributes, indices = part.attributes(tangents=False)
            primitives.append((attributes, indices, material))
        return document.add_mesh(name, primitives)

    body_children = [
        document.add_node("Case", mesh=mesh("Case", [(beige, case), (vents, black)])),
        document.add_node("Tube_Face", mesh=mesh("Tube_Face", [(face, glass)])),
        document.add_node("Front_Controls", mesh=mesh("Front_Controls", [(buttons, black), (light, led)])),
    ]
    body = document.add_node("Body", children=body_children, translation=translation, rotation=rotation)
    foot_node = document.add_node("Stand", mesh=mesh("Stand", [(foot, case)]))
    document.set_scene([document.add_node("Monitor", children=[body, foot_node])])
    stand_points = foot.attributes()[0]["POSITION"]
    if stand_points[:, 0].max() >= world[:, 0].max() or numpy.abs(stand_points[:, 2]).max() >= CASE_HALF_WIDTH:
        raise ValueError("the foot must stay inside the case's largest x and its width")
    return document


def main():
    args = parse_out_root(__doc__.split("\n")[0])
    build().write_gltf(output_path(args.out, OUTPUT))


if __name__ == "__main__":
    main()
