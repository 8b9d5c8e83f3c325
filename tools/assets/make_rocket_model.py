#!/usr/bin/python3
"""Makes the heavy-lift launcher of the launch scene: data/models/modelhub/gslv_mk3/scene.gltf and its
buffer scene.bin.

The launcher: a white core stage with a dark interstage and aft skirt, two orange strap-on boosters
with grey nose cones, skirts and joint rings on either side of it, a white upper stage with black roll
stripes and a bulbous payload fairing on top; about 43 m tall, standing on a steel launch table 7 m
high. Six PBR materials, no textures.

The launch scene addresses the loaded nodes by position (the loader's master node is 0, so glTF node i
is node i + 1) and builds on their frames:
  node 1 (glTF 0) "Rocket" carries the whole rocket. The scene scales its first three columns by
     1/1000, so it holds the rocket at 1000 times its size: the file is 43000 units tall and, once scaled,
     node 1's frame is in metres with z up the rocket's axis (lift-off moves along that z).
  node 4 (glTF 3) "UpperEngine": the upper stage's engine, metres, z up. The scene hangs the core's
     flame from its z -19.55 (the core nozzle's exit) and the smoke from z -1.5 (the exit of the
     upper stage's own nozzle, hidden in the interstage until the core drops away).
  node 6 (glTF 5) "CoreStage" and node 8 (glTF 7) "Boosters" separate. The boosters' frame puts the
     two booster nozzles at x 0 and x 112 with their exits at z 10, pointing down -z; the core shares
     its unit (112 of them span the boosters' 7.4 m), so the boosters fall away ten times as fast.
  glTF 9 "LaunchTable", beside node 1 rather than under it, stays on the pad at lift-off: girders the
     boosters stand on at height 0, on four legs. Its feet are the model's lowest point, where the
     scene lays its floor, so the flames show under the nozzles from ignition on instead of starting
     inside the ground.
The scene then centres node 1 on its box, lifts it by the model's lowest point and turns it half about
z, all in node 1's own frame; node 1's translation is chosen so that these steps leave the rocket
centred on the origin with its lowest point (the booster nozzles) at height 0, on the table.
"""
import math
import os
import sys

import numpy

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from assets.gltf_writer import GltfDocument  # noqa: E402
from assets.low_poly_mesh import Mesh  # noqa: E402
from assets.solid_shapes import box  # noqa: E402
from common.generator_cli import output_path, parse_out_root  # noqa: E402

FOLDER = "data/models/modelhub/gslv_mk3"
FILE_SCALE = 1000.0
SIDES = 32

# Heights in metres above the booster nozzle exits; radii in metres.
CORE_EXIT = 1.0
CORE_FLAME_DROP = 19.55  # node 4 sits this far above the core nozzle's exit
UPPER_BOTTOM = CORE_EXIT + CORE_FLAME_DROP
UPPER_LENGTH = 10.5
CORE_RADIUS = 2.0
FAIRING_RADIUS = 2.5
BOOSTER_RADIUS = 1.6
BOOSTER_OFFSET = 3.7  # core axis to booster axis
BOOSTER_UNITS = 112.0  # the booster frame's span between the two nozzles
BOOSTER_UNIT = 2 * BOOSTER_OFFSET / BOOSTER_UNITS
BOOSTER_EXIT_Z = 10.0  # booster frame units
BOOSTER_EXIT_RADIUS = 21.0 * BOOSTER_UNIT
CORE_EXIT_RADIUS = 0.7
UPPER_EXIT_RADIUS = 1.0
# The launch table, in metres in the placed rocket's frame (y up, the booster nozzle exits at 0).
TABLE_HEIGHT = 7.0  # nozzle exits above the floor: the stretch of flame seen at ignition
TABLE_GIRDER = (1.0, 1.2)  # depth and width of the deck's girders
TABLE_HALF_LENGTH = 7.0
TABLE_GIRDER_INNER = 1.7  # clear of the booster flames, which widen to about 1.55 m at the floor
TABLE_LEG = 1.0


def _ogive(radius, length, steps):
    """Tangent-ogive nose profile from the tip down to its base, as (radius, height above the base)."""
    rho = (radius * radius + length * length) / (2 * radius)
    profile = []
    for k in range(steps + 1):
        h = length * (1 - k / steps)
        profile.append((math.sqrt(rho * rho - h * h) + radius - rho if k else 0.0, h))
    return profile


def _shift(profile, dz):
    return [(r, h + dz) for r, h in profile]


def _lathe(mesh, profile, origin=(0, 0, 0)):
    mesh.add_lathe(profile, SIDES, origin=origin, axis=(0, 0, 1), side=(1, 0, 0))


def _bands(mesh_a, mesh_b, radius, bottom, top, stripes):
    """A cylinder from bottom to top in mesh_a with rings [(start, end), ...] of it put into mesh_b."""
    edges = [bottom] + [z for ring in stripes for z in ring] + [top]
    for k in range(len(edges) - 1):
        target = mesh_b if k % 2 else mesh_a
        _lathe(target, [(radius, edges[k + 1]), (radius, edges[k])])


def nozzle(exit_radius, throat_radius, length, exit_height=0.0):
    """A bell from a closed throat down to its open exit at `exit_height`."""
    mesh = Mesh()
    _lathe(mesh, [(0.0, length), (throat_radius, length), (throat_radius * 1.25, length * 0.7),
                  (exit_radius * 0.86, length * 0.3), (exit_radius, 0.0)], origin=(0.0, 0.0, exit_height))
    return mesh


def core_stage():
    """Core tank, roll stripes, interstage and aft skirt; heights relative to the booster exits."""
    white, dark = Mesh(), Mesh()
    interstage_bottom = UPPER_BOTTOM - 3.0
    skirt_top, skirt_bottom = CORE_EXIT + 1.9, CORE_EXIT + 1.2
    _lathe(dark, [(0.0, UPPER_BOTTOM), (CORE_RADIUS, UPPER_BOTTOM), (CORE_RADIUS, interstage_bottom)])
    _bands(white, dark, CORE_RADIUS, skirt_top, interstage_bottom, [(4.6, 5.0), (14.2, 14.6)])
    _lathe(dark, [(CORE_RADIUS, skirt_top), (CORE_RADIUS * 0.93, skirt_bottom), (0.0, skirt_bottom)])
    return white, dark


def upper_stage():
    white, dark = Mesh(), Mesh()
    _bands(white, dark, CORE_RADIUS, 0.0, UPPER_LENGTH, [(1.2, 1.6), (8.6, 9.0)])
    return white, dark


def fairing():
    white = Mesh()
    _lathe(white, _shift(_ogive(FAIRING_RADIUS, 6.5, 10), 5.8)
           + [(FAIRING_RADIUS, 1.0), (CORE_RADIUS, 0.0), (0.0, 0.0)])
    return white


def booster():
    """One strap-on booster in metres above its nozzle exit: nozzle, skirt, casing with joint rings, nose."""
    orange, grey = Mesh(), Mesh()
    casing_bottom, casing_top, length = 2.8, 21.5, 25.5
    _lathe(grey, [(BOOSTER_RADIUS, casing_bottom), (BOOSTER_RADIUS * 1.1, 1.3), (0.0, 1.3)])
    _bands(orange, grey, BOOSTER_RADIUS, casing_bottom, casing_top, [(8.6, 9.0), (15.0, 15.4)])
    _lathe(grey, _shift(_ogive(BOOSTER_RADIUS, length - casing_top, 8), casing_top))
    return orange, grey


def launch_table():
    """The deck's two long girders and two cross girders at height 0 and below, the posts that hold the
    booster skirts, and four legs down to the floor."""
    steel = Mesh()
    depth, width = TABLE_GIRDER
    outer = TABLE_GIRDER_INNER + width
    for side in (-1, 1):
        z0, z1 = sorted((side * TABLE_GIRDER_INNER, side * outer))
        box(steel, (-TABLE_HALF_LENGTH, -depth, z0), (TABLE_HALF_LENGTH, 0.0, z1))
        x0, x1 = sorted((side * (TABLE_HALF_LENGTH - width), side * TABLE_HALF_LENGTH))
        box(steel, (x0, -depth, -TABLE_GIRDER_INNER), (x1, 0.0, TABLE_GIRDER_INNER))
        for z_side in (-1, 1):
            post = (side * BOOSTER_OFFSET, z_side * (TABLE_GIRDER_INNER + 0.3))
            box(steel, (post[0] - 0.3, 0.0, post[1] - 0.3), (post[0] + 0.3, 1.3, post[1] + 0.3))
            leg = (side * (TABLE_HALF_LENGTH - width / 2), z_side * (TABLE_GIRDER_INNER + width / 2))
            box(steel, (leg[0] - TABLE_LEG / 2, -TABLE_HEIGHT, leg[1] - TABLE_LEG / 2),
                (leg[0] + TABLE_LEG / 2, -depth, leg[1] + TABLE_LEG / 2))
    return steel


def build():
    document = GltfDocument()
    white = document.add_material("Body White", base_color=(0.92, 0.92, 0.9, 1.0), metallic=0.0, roughness=0.45)
    dark = document.add_material("Interstage Dark", base_color=(0.07, 0.07, 0.08, 1.0), metallic=0.1,
                                 roughness=0.6)
    orange = document.add_material("Booster Orange", base_color=(0.85, 0.38, 0.09, 1.0), metallic=0.0,
                                   roughness=0.55)
    grey = document.add_material("Booster Grey", base_color=(0.42, 0.43, 0.45, 1.0), metallic=0.3, roughness=0.5)
    metal = document.add_material("Nozzle Metal", base_color=(0.2, 0.19, 0.18, 1.0), metallic=0.9, roughness=0.35,
                                  double_sided=True)
    pad_steel = document.add_material("Pad Steel", base_color=(0.38, 0.4, 0.43, 1.0), metallic=0.5, roughness=0.6)

    def mesh(name, parts, scale=1.0):
        primitives = []
        for part, material in parts:
            attributes, indices = part.transformed(scale).attributes(tangents=False)
            primitives.append((attributes, indices, material))
        return document.add_mesh(name, primitives)

    in_booster_units = 1.0 / BOOSTER_UNIT
    core_white, core_dark = core_stage()
    upper_white, upper_dark = upper_stage()
    booster_orange, booster_grey = booster()
    upper_mesh = mesh("UpperStage", [(upper_white, white), (upper_dark, dark)])
    fairing_mesh = mesh("Fairing", [(fairing(), white)])
    upper_nozzle = mesh("UpperNozzle", [(nozzle(UPPER_EXIT_RADIUS, 0.45, 1.5, -1.5), metal)])
    core_nozzle = mesh("CoreNozzle", [(nozzle(CORE_EXIT_RADIUS, 0.35, 1.5), metal)], in_booster_units)
    core_mesh = mesh("CoreStage", [(core_white, white), (core_dark, dark)], in_booster_units)
    booster_mesh = mesh("Booster", [(booster_orange, orange), (booster_grey, grey),
                                    (nozzle(BOOSTER_EXIT_RADIUS, 0.75, 1.5), metal)], in_booster_units)
    table_mesh = mesh("LaunchTable", [(launch_table(), pad_steel)])

    # The rocket's box is symmetric about its axis and reaches from height 0 to `top`. The scene lifts
    # node 1 along its own y (the world's -z) by the depth of the model's lowest point, the table's
    # feet: a translation of (0, t, t) with t = (TABLE_HEIGHT - top/2) / 2 turns its centring and
    # lift into a rocket centred on the origin with its nozzles at height 0.
    top = UPPER_BOTTOM + UPPER_LENGTH + 5.8 + 6.5
    lift = (TABLE_HEIGHT - top / 2) / 2
    half_turn_x = [-math.sqrt(0.5), 0.0, 0.0, math.sqrt(0.5)]  # z up the axis becomes +y, glTF's up
    document.add_node("Rocket", children=[1, 5, 7], translation=(0.0, lift, lift), rotation=half_turn_x,
                      scale=(FILE_SCALE,) * 3)
    document.add_node("UpperStage", mesh=upper_mesh, children=[2, 3], translation=(0.0, 0.0, UPPER_BOTTOM))
    document.add_node("Fairing", mesh=fairing_mesh, translation=(0.0, 0.0, UPPER_LENGTH))
    document.add_node("UpperEngine", mesh=upper_nozzle)
    document.add_node("CoreEngine", mesh=core_nozzle, translation=(0.0, 0.0, CORE_EXIT * in_booster_units))
    document.add_node("CoreStage", mesh=core_mesh, children=[4], scale=(BOOSTER_UNIT,) * 3)
    document.add_node("BoosterA", mesh=booster_mesh, translation=(0.0, 0.0, BOOSTER_EXIT_Z))
    document.add_node("Boosters", children=[6, 8], translation=(-BOOSTER_OFFSET, 0.0, -BOOSTER_EXIT_Z * BOOSTER_UNIT),
                      scale=(BOOSTER_UNIT,) * 3)
    document.add_node("BoosterB", mesh=booster_mesh, translation=(BOOSTER_UNITS, 0.0, BOOSTER_EXIT_Z))
    document.add_node("LaunchTable", mesh=table_mesh)
    document.set_scene([0, 9])
    return document


def main():
    args = parse_out_root(__doc__)
    build().write_gltf(output_path(args.out, f"{FOLDER}/scene.gltf"))


if __name__ == "__main__":
    main()
