#!/usr/bin/python3
"""Makes the deep-space probe of the probe scene: data/models/quelmark/ko22_zell/Probe5_textured.glb.

An octagonal bus wrapped in crinkled gold foil carries a big white high-gain dish on its top (+Y)
with a feed on three struts; two solar wings of four panels each reach out along +X and -X on short
yokes, blue cells in a silver grid on their sun side (+Z), white on the back; an instrument boom runs
out along -Z to a sensor head, and a short mast carries a camera platform. About one unit across,
its bounding box centred on the origin (the root's translation does it), so the scene's probe
tracks place and turn it about its middle.

Nodes (the engine's loader hangs them under "Probe5_textured"): "Probe" holding "Bus",
"HighGainAntenna", "SolarWingLeft", "SolarWingRight" and "InstrumentBoom". Materials: "Gold Foil"
and "Solar Cells" with embedded base-colour textures (and the foil's normal map), "Dish White",
"Panel Back", "Structure Grey", "Black Paint".
"""
import math
import os
import sys

import numpy

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from assets.gltf_writer import GltfDocument  # noqa: E402
from assets.low_poly_mesh import Mesh  # noqa: E402
from assets.solid_shapes import beam, box, prism  # noqa: E402
from assets.texture_noise import blur2d, fractal_noise, normal_map, to_bytes  # noqa: E402
from common.generator_cli import output_path, parse_out_root  # noqa: E402
from common.image_encode import encode_jpeg, encode_png  # noqa: E402

OUTPUT = "data/models/quelmark/ko22_zell/Probe5_textured.glb"
SEED = 77
TEXTURE_SIDE = 256
BUS_RADIUS, BUS_HEIGHT = 0.15, 0.22
DISH_RADIUS, DISH_DEPTH = 0.27, 0.075
WING_INNER, PANEL_LENGTH, PANEL_WIDTH, PANELS = 0.23, 0.065, 0.15, 4
SIDES = 40


def gold_foil_maps(side):
    """Colour and normal map of crinkled multilayer insulation: facets of gold catching the light."""
    rng = numpy.random.default_rng(SEED)
    creases = fractal_noise(rng, side, side, 6, octaves=5)
    wrinkles = numpy.abs(fractal_noise(rng, side, side, 14, octaves=3) - 0.5) * 2
    height = creases * 0.7 + (1 - wrinkles) ** 3 * 0.3
    shine = blur2d(height, 1)
    light = 0.85 + 0.5 * (shine - shine.mean()) / (shine.std() * 4 + 1e-9) + 0.35 * (1 - wrinkles) ** 8
    gold = numpy.array([1.0, 0.72, 0.22])
    colour = numpy.clip(gold[None, None] * light[..., None], 0, 1)
    return to_bytes(colour ** (1 / 2.2)), normal_map(height, 12.0)


def solar_cell_map(side):
    """A grid of 4 x 8 dark blue cells with silver seams and faint bus bars, one panel per image."""
    rows, columns = side, side // 2
    v = (numpy.arange(rows) + 0.5) / rows
    u = (numpy.arange(columns) + 0.5) / columns
    uu, vv = numpy.meshgrid(u, v)
    cell_u, cell_v = (uu * 4) % 1.0, (vv * 8) % 1.0
    seam = (numpy.minimum(cell_u, 1 - cell_u) < 0.04) | (numpy.minimum(cell_v, 1 - cell_v) < 0.05)
    finger = numpy.abs(cell_u - 0.5) < 0.012
    rng = numpy.random.default_rng(SEED + 1)
    tint = 0.9 + 0.2 * fractal_noise(rng, rows, columns, 4, octaves=2)
    colour = numpy.stack([0.05 * tint, 0.09 * tint, 0.32 * tint], axis=-1)
    colour[finger] = (0.35, 0.38, 0.45)
    colour[seam] = (0.75, 0.76, 0.78)
    return to_bytes(colour ** (1 / 2.2))


def octagon(radius, y):
    return [(radius * math.cos(math.pi / 8 + k * math.pi / 4), y, -radius * math.sin(math.pi / 8 + k * math.pi / 4))
            for k in range(8)]


def bus():
    foil, grey = Mesh(), Mesh()
    prism(foil, octagon(BUS_RADIUS, -BUS_HEIGHT / 2), octagon(BUS_RADIUS, BUS_HEIGHT / 2), scale=0.12)
    # Thruster pods on four corners of the bottom, and a launch adapter ring below.
    for k in range(4):
        angle = math.pi / 4 + k * math.pi / 2
        x, z = 0.12 * math.cos(angle), -0.12 * math.sin(angle)
        box(grey, (x - 0.018, -BUS_HEIGHT / 2 - 0.025, z - 0.018), (x + 0.018, -BUS_HEIGHT / 2, z + 0.018))
    grey.add_lathe([(0.09, -BUS_HEIGHT / 2), (0.1, -BUS_HEIGHT / 2 - 0.04), (0.0, -BUS_HEIGHT / 2 - 0.04)], SIDES)
    return foil, grey


def high_gain_antenna():
    """The dish on its mount above the bus, opening upwards, with the feed on three struts."""
    white, grey, black = Mesh(), Mesh(), Mesh()
    base = BUS_HEIGHT / 2 + 0.04
    steps = 8
    bowl = [(DISH_RADIUS * (1 - k / steps), base + DISH_DEPTH * (1 - k / steps) ** 2) for k in range(steps)]
    # The lathe faces the side its profile turns to: from the centre up to the rim the bowl's inside
    # looks up and in, from the rim down to the centre its back looks down and out.
    white.add_lathe([(0.0, base)] + list(reversed(bowl)), SIDES)
    grey.add_lathe([(r, h - 0.008) for r, h in bowl] + [(0.0, base - 0.008)], SIDES)
    grey.add_lathe([(0.05, BUS_HEIGHT / 2 + 0.035), (0.06, BUS_HEIGHT / 2), (0.0, BUS_HEIGHT / 2)], SIDES)
    feed_height = base + DISH_DEPTH + 0.12
    for k in range(3):
        angle = 2 * math.pi * k / 3 + 0.3
        rim = (0.8 * DISH_RADIUS * math.cos(angle), base + DISH_DEPTH * 0.04, -0.8 * DISH_RADIUS * math.sin(angle))
        beam(grey, rim, (0.0, feed_height - 0.01, 0.0), 0.008)
    black.add_lathe([(0.0, feed_height + 0.02), (0.03, feed_height + 0.02), (0.025, feed_height - 0.03),
                     (0.0, feed_height - 0.03)], 16)
    return white, grey, black


def solar_wing(direction):
    """Yoke and four hinged panels along x = direction * ..., cells on +Z."""
    cells, back, grey = Mesh(), Mesh(), Mesh()
    beam(grey, (direction * BUS_RADIUS * 0.92, 0.0, 0.0), (direction * WING_INNER, 0.0, 0.0), 0.012)
    for k in range(PANELS):
        x0 = direction * (WING_INNER + k * (PANEL_LENGTH + 0.006))
        x1 = x0 + direction * PANEL_LENGTH
        lo, hi = min(x0, x1), max(x0, x1)
        # Sun side: one cell image per panel, u along the panel's length.
        front = [(lo, -PANEL_WIDTH / 2, 0.004), (hi, -PANEL_WIDTH / 2, 0.004), (hi, PANEL_WIDTH / 2, 0.004),
                 (lo, PANEL_WIDTH / 2, 0.004)]
        uvs = [(0.0, 1.0), (1.0, 1.0), (1.0, 0.0), (0.0, 0.0)]
        cells.add_quad([numpy.array(p) for p in front], uvs, (0, 0, 1))
        box(back, (lo, -PANEL_WIDTH / 2, -0.004), (hi, PANEL_WIDTH / 2, 0.0035), scale=0.1)
    return cells, back, grey


def instrument_boom():
    grey, black, foil = Mesh(), Mesh(), Mesh()
    beam(grey, (0.0, -0.05, -BUS_RADIUS * 0.9), (0.0, -0.05, -0.5), 0.01)
    box(foil, (-0.03, -0.08, -0.56), (0.03, -0.02, -0.5), scale=0.12)
    black.add_lathe([(0.0, 0.02), (0.012, 0.02), (0.012, 0.0), (0.0, 0.0)], 12, origin=(0.0, -0.05, -0.56),
                    axis=(0, 0, -1), side=(1, 0, 0))
    # A short mast to the camera platform on the other side.
    beam(grey, (0.05, BUS_HEIGHT / 2, 0.1), (0.05, BUS_HEIGHT / 2 + 0.12, 0.2), 0.012)
    box(foil, (0.015, BUS_HEIGHT / 2 + 0.1, 0.18), (0.085, BUS_HEIGHT / 2 + 0.15, 0.24), scale=0.12)
    black.add_lathe([(0.0, 0.03), (0.014, 0.03), (0.014, 0.0), (0.0, 0.0)], 12,
                    origin=(0.05, BUS_HEIGHT / 2 + 0.125, 0.24), axis=(0, 0, 1), side=(1, 0, 0))
    return grey, black, foil


def build(texture_side=TEXTURE_SIDE):
    document = GltfDocument()
    foil_colour, foil_normal = gold_foil_maps(texture_side)
    foil_texture = document.add_texture(document.add_image("GoldFoil_baseColor.jpeg", encode_jpeg(foil_colour, 90)))
    foil_normal_texture = document.add_texture(document.add_image("GoldFoil_normal.png", encode_png(foil_normal)))
    cell_texture = document.add_texture(document.add_image("SolarCells_baseColor.png",
                                                           encode_png(solar_cell_map(texture_side))))
    foil = document.add_material("Gold Foil", metallic=1.0, roughness=0.3, base_color_texture=foil_texture,
                                 normal_texture=foil_normal_texture)
    cells = document.add_material("Solar Cells", metallic=0.4, roughness=0.25, base_color_texture=cell_texture)
    white = document.add_material("Dish White", base_color=(0.9, 0.9, 0.88, 1.0), metallic=0.0, roughness=0.5)
    back = document.add_material("Panel Back", base_color=(0.8, 0.8, 0.82, 1.0), metallic=0.1, roughness=0.6)
    grey = document.add_material("Structure Grey", base_color=(0.5, 0.5, 0.52, 1.0), metallic=0.8, roughness=0.4)
    black = document.add_material("Black Paint", base_color=(0.04, 0.04, 0.045, 1.0), metallic=0.0, roughness=0.55)

    points = []

    def mesh(name, parts):
        primitives = []
        for part, material in parts:
            attributes, indices = part.attributes()
            points.append(attributes["POSITION"])
            primitives.append((attributes, indices, material))
        return document.add_mesh(name, primitives)

    bus_foil, bus_grey = bus()
    dish_white, dish_grey, dish_black = high_gain_antenna()
    boom_grey, boom_black, boom_foil = instrument_boom()
    children = [
        document.add_node("Bus", mesh=mesh("Bus", [(bus_foil, foil), (bus_grey, grey)])),
        document.add_node("HighGainAntenna", mesh=mesh("HighGainAntenna", [(dish_white, white), (dish_grey, grey),
                                                                           (dish_black, black)])),
    ]
    for name, direction in (("SolarWingLeft", -1.0), ("SolarWingRight", 1.0)):
        wing_cells, wing_back, wing_grey = solar_wing(direction)
        children.append(document.add_node(name, mesh=mesh(name, [(wing_cells, cells), (wing_back, back),
                                                                   (wing_grey, grey)])))
    children.append(document.add_node("InstrumentBoom", mesh=mesh("InstrumentBoom", [
        (boom_grey, grey), (boom_black, black), (boom_foil, foil)])))
    points = numpy.concatenate(points)
    low, high = points.min(axis=0), points.max(axis=0)
    document.set_scene([document.add_node("Probe", children=children, translation=-(low + high) / 2)])
    return document


def main():
    args = parse_out_root(__doc__.split("\n")[0], lambda p: p.add_argument(
        "--texture-side", type=int, default=TEXTURE_SIDE, help="side of the foil and cell textures"))
    build(args.texture_side).write_glb(output_path(args.out, OUTPUT))


if __name__ == "__main__":
    main()
