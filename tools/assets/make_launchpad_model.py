#!/usr/bin/python3
"""Makes the launch complex of the launch-pad scene: data/models/quelmark/ko22_zell/Launchpad_7.glb.

Metres, +Y up, the ground at y = 0 over a square of 240 m centred on the origin. In the middle a
raised concrete pad (60 m square, 6 m high) with a flame trench that opens towards +X and a flame
deflector under the launch mount; on the mount at the origin stands a slim white single-stick rocket
(two stages, a black interstage, four black fins, an ogive fairing; 62 m tall). West of it (-X) a red
lattice service tower with white top bands, three white swing arms reaching to the rocket and a
lightning rod; four tall lightning masts with red warning lights stand at the pad's corners. A water
tower stands to the north-east, a fuel farm (two spherical tanks, two horizontal tanks, pipes)
to the west, and a road climbs a ramp onto the pad from the south and runs to the edge of the site.

Nodes under the root "Launchpad": "Ground", "Pad", "LaunchMount", "Rocket", "ServiceTower",
"SwingArms", "LightningMasts", "WaterTower", "FuelFarm", "Road". Materials: "Concrete" and "Ground"
with embedded tileable textures, "Scorched Concrete", "Asphalt", "Steel Red", "Steel White",
"Steel Grey", "Rocket White", "Rocket Black", "Nozzle Metal", "Tank White", "Warning Light".
"""
import math
import os
import sys

import numpy

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from assets.gltf_writer import GltfDocument  # noqa: E402
from assets.low_poly_mesh import Mesh  # noqa: E402
from assets.solid_shapes import beam, box, plate, prism  # noqa: E402
from assets.texture_noise import blur2d, fractal_noise, to_bytes  # noqa: E402
from common.generator_cli import output_path, parse_out_root  # noqa: E402
from common.image_encode import encode_jpeg  # noqa: E402

OUTPUT = "data/models/quelmark/ko22_zell/Launchpad_7.glb"
SEED = 7
TEXTURE_SIDE = 512
GROUND_HALF = 120.0
PAD_HALF, PAD_TOP = 30.0, 6.0
TRENCH_HALF, TRENCH_START, TRENCH_FLOOR = 5.0, -6.0, 0.5
MOUNT_TOP = 10.0
ROCKET_RADIUS = 1.85
TOWER_X, TOWER_HALF, TOWER_HEIGHT, TOWER_LEVEL = -15.0, 4.0, 80.0, 5.0
SIDES = 32


# Textures --------------------------------------------------------------------------------------------

def concrete_map(side):
    """Poured slabs of 5 m (the texture repeats every 10 m): grey with stains, joints between slabs."""
    rng = numpy.random.default_rng(SEED)
    base = 0.55 + 0.12 * (fractal_noise(rng, side, side, 8, octaves=5) - 0.5)
    stains = blur2d(fractal_noise(rng, side, side, 3, octaves=3), 4)
    grain = rng.random((side, side)) * 0.05
    value = base - 0.18 * numpy.clip(stains - 0.55, 0, 1) + grain
    joints = numpy.zeros((side, side), dtype=bool)
    for k in (0, side // 2):
        joints[k:k + 2, :] = True
        joints[:, k:k + 2] = True
    value[joints] *= 0.55
    colour = numpy.stack([value * 1.0, value * 0.98, value * 0.94], axis=-1)
    return to_bytes(numpy.clip(colour, 0, 1))


def ground_map(side):
    """Dry scrub and sand (repeating every 40 m): tufts of olive grass over pale soil."""
    rng = numpy.random.default_rng(SEED + 1)
    soil = fractal_noise(rng, side, side, 6, octaves=5)
    tufts = fractal_noise(rng, side, side, 24, octaves=3)
    grass = numpy.clip((tufts - 0.45) * 4, 0, 1) * numpy.clip((soil - 0.3) * 3, 0, 1)
    sand = numpy.array([0.62, 0.55, 0.42]) * (0.8 + 0.3 * soil)[..., None]
    scrub = numpy.array([0.30, 0.34, 0.18]) * (0.7 + 0.4 * tufts)[..., None]
    colour = sand * (1 - grass[..., None]) + scrub * grass[..., None]
    return to_bytes(numpy.clip(colour, 0, 1))


# Parts -----------------------------------------------------------------------------------------------

def ground():
    dirt = Mesh()
    h = GROUND_HALF
    box(dirt, (-h, -1.0, -h), (h, 0.0, h), scale=40.0, bottom=False)
    return dirt


def pad():
    """The pad around the flame trench, the trench's floor and its deflector."""
    concrete, scorched = Mesh(), Mesh()
    p, t = PAD_HALF, TRENCH_HALF
    box(concrete, (-p, 0.0, -p), (p, PAD_TOP, -t), scale=10.0, bottom=False)
    box(concrete, (-p, 0.0, t), (p, PAD_TOP, p), scale=10.0, bottom=False)
    box(concrete, (-p, 0.0, -t), (TRENCH_START, PAD_TOP, t), scale=10.0, bottom=False)
    box(scorched, (TRENCH_START, 0.0, -t), (p + 12.0, TRENCH_FLOOR, t), scale=10.0, bottom=False)
    # The deflector: a ramp from the trench's closed end under the mount down to its floor.
    prism(scorched, [(TRENCH_START, TRENCH_FLOOR, -t), (TRENCH_START, PAD_TOP - 1.0, -t), (8.0, TRENCH_FLOOR, -t)],
          [(TRENCH_START, TRENCH_FLOOR, t), (TRENCH_START, PAD_TOP - 1.0, t), (8.0, TRENCH_FLOOR, t)], scale=10.0)
    return concrete, scorched


def launch_mount():
    """A steel table over the trench: four legs and a square deck with an opening under the rocket."""
    grey = Mesh()
    for x in (-5.5, 5.5):
        for z in (-5.75, 5.75):
            box(grey, (x - 0.75, PAD_TOP, z - 0.75), (x + 0.75, MOUNT_TOP - 1.0, z + 0.75), bottom=False)
    deck = MOUNT_TOP - 1.0
    box(grey, (-7.0, deck, -7.0), (7.0, MOUNT_TOP, -3.0))
    box(grey, (-7.0, deck, 3.0), (7.0, MOUNT_TOP, 7.0))
    box(grey, (-7.0, deck, -3.0), (-3.0, MOUNT_TOP, 3.0))
    box(grey, (3.0, deck, -3.0), (7.0, MOUNT_TOP, 3.0))
    # Hold-down posts under the rocket's skirt.
    for k in range(4):
        angle = math.pi / 4 + k * math.pi / 2
        x, z = 2.4 * math.cos(angle), 2.4 * math.sin(angle)
        box(grey, (x - 0.35, MOUNT_TOP, z - 0.35), (x + 0.35, MOUNT_TOP + 1.2, z + 0.35))
    return grey


def _ogive(radius, length, steps, base):
    rho = (radius * radius + length * length) / (2 * radius)
    profile = []
    for k in range(steps + 1):
        h = length * (1 - k / steps)
        profile.append((math.sqrt(rho * rho - h * h) + radius - rho if k else 0.0, base + h))
    return profile


def rocket():
    """White first stage with a black skirt and fins, black interstage, white upper stage and fairing."""
    white, black, metal = Mesh(), Mesh(), Mesh()
    r = ROCKET_RADIUS
    base = MOUNT_TOP + 1.2
    skirt_top, stage_top = base + 3.0, base + 38.0
    interstage_top, upper_top = stage_top + 4.0, stage_top + 13.0
    fairing_radius = r * 1.12
    white.add_lathe(_ogive(fairing_radius, 8.5, 10, upper_top + 3.0)
                    + [(fairing_radius, upper_top + 0.8), (r, upper_top), (r, interstage_top)], SIDES)
    white.add_lathe([(r, stage_top), (r, base + 17.2)], SIDES)
    black.add_lathe([(r, base + 17.2), (r, base + 16.4)], SIDES)
    white.add_lathe([(r, base + 16.4), (r, skirt_top)], SIDES)
    black.add_lathe([(r, interstage_top), (r, stage_top)], SIDES)
    black.add_lathe([(r, skirt_top), (r * 1.04, base), (0.0, base)], SIDES)
    # Four swept fins at the skirt.
    for k in range(4):
        angle = k * math.pi / 2
        out = numpy.array([math.cos(angle), 0.0, math.sin(angle)])
        root_low, root_high = base + 0.3, base + 7.0
        tip = r + 2.6
        outline = [out * (r - 0.05) + (0, root_low, 0), out * tip + (0, base - 0.4, 0), out * tip + (0, base + 2.0, 0),
                   out * (r - 0.05) + (0, root_high, 0)]
        plate(black, outline, 0.25)
    metal.add_lathe([(0.0, base), (0.55, base), (0.9, base - 1.4), (1.15, base - 2.4), (0.0, base - 2.4)], 20)
    return white, black, metal


def _lattice(red, white, corners, bottom, top, level, white_from):
    """A square lattice: four columns and, every `level` metres, girders and crossed braces on each face."""
    for x, z in corners:
        beam(red, (x, bottom, z), (x, top, z), 0.7)
    levels = int(round((top - bottom) / level))
    for k in range(levels):
        y0, y1 = bottom + k * level, bottom + (k + 1) * level
        paint = white if y0 >= white_from and (k % 2 == 0) else red
        for i in range(4):
            (xa, za), (xb, zb) = corners[i], corners[(i + 1) % 4]
            beam(paint, (xa, y1, za), (xb, y1, zb), 0.45)
            beam(red, (xa, y0, za), (xb, y1, zb), 0.25)
            beam(red, (xb, y0, zb), (xa, y1, za), 0.25)


def service_tower():
    red, white, grey = Mesh(), Mesh(), Mesh()
    h = TOWER_HALF
    corners = [(TOWER_X - h, -h), (TOWER_X + h, -h), (TOWER_X + h, h), (TOWER_X - h, h)]
    _lattice(red, white, corners, PAD_TOP, PAD_TOP + TOWER_HEIGHT - 10.0, TOWER_LEVEL, PAD_TOP + 50.0)
    # The crane house at the top, its jib over the rocket, and the lightning rod.
    top = PAD_TOP + TOWER_HEIGHT - 10.0
    box(white, (TOWER_X - h - 0.5, top, -h - 0.5), (TOWER_X + h + 0.5, top + 4.0, h + 0.5))
    beam(red, (TOWER_X - h - 3.0, top + 4.6, 0.0), (TOWER_X + h + 11.0, top + 4.6, 0.0), 1.0)
    beam(grey, (TOWER_X, top + 4.0, 0.0), (TOWER_X, top + 16.0, 0.0), 0.3)
    # Stair landings inside the tower every other level.
    for k in range(2, int((top - PAD_TOP) / TOWER_LEVEL), 2):
        y = PAD_TOP + k * TOWER_LEVEL
        box(grey, (TOWER_X - h + 0.4, y - 0.3, -h + 0.4), (TOWER_X + h - 0.4, y, h - 0.4))
    return red, white, grey


def swing_arms():
    """Three boxed arms from the tower's face to the rocket, each ending in a white room at its side."""
    white, grey = Mesh(), Mesh()
    start = TOWER_X + TOWER_HALF
    end = -ROCKET_RADIUS - 0.4
    for y in (MOUNT_TOP + 22.0, MOUNT_TOP + 38.0, MOUNT_TOP + 50.0):
        box(white, (start, y - 1.2, -1.2), (end - 2.0, y + 1.2, 1.2), scale=4.0)
        box(white, (end - 2.0, y - 1.4, -1.8), (end, y + 1.6, 1.8), scale=4.0)
        beam(grey, (start, y - 1.2, -1.2), (start + 3.5, y - 4.0, -1.2), 0.3)
        beam(grey, (start, y - 1.2, 1.2), (start + 3.5, y - 4.0, 1.2), 0.3)
    return white, grey


def lightning_masts():
    white, red, light = Mesh(), Mesh(), Mesh()
    height = 95.0
    for x, z in ((-42.0, -42.0), (42.0, -42.0), (42.0, 42.0), (-42.0, 42.0)):
        bands = 6
        for k in range(bands):
            y0, y1 = k * height / bands, (k + 1) * height / bands
            r0, r1 = 1.2 - 0.8 * k / bands, 1.2 - 0.8 * (k + 1) / bands
            (red if k % 2 else white).add_lathe([(r1, y1), (r0, y0)], 12, origin=(x, 0.0, z))
        light.add_lathe([(0.0, height + 1.0), (0.6, height + 0.5), (0.6, height), (0.0, height)], 10,
                        origin=(x, 0.0, z))
        box(white, (x - 2.5, 0.0, z - 2.5), (x + 2.5, 1.0, z + 2.5), bottom=False)
    return white, red, light


def water_tower():
    white, red = Mesh(), Mesh()
    cx, cz, legs_top = 72.0, 58.0, 30.0
    corners = [(cx + 5.0 * math.cos(a), cz + 5.0 * math.sin(a)) for a in (0.5, 2.07, 3.64, 5.21)]
    for x, z in corners:
        beam(red, (x, 0.0, z), ((x + cx) / 2, legs_top, (z + cz) / 2), 0.6)
    for y in (10.0, 20.0):
        f = y / legs_top
        ring = [(x + (cx - x) * f / 2, z + (cz - z) * f / 2) for x, z in corners]
        for i in range(4):
            beam(red, (ring[i][0], y, ring[i][1]), (ring[(i + 1) % 4][0], y, ring[(i + 1) % 4][1]), 0.35)
    tank = [(0.0, legs_top + 13.0), (1.0, legs_top + 12.6), (7.0, legs_top + 9.5), (7.0, legs_top + 4.0),
            (5.0, legs_top + 1.0), (0.0, legs_top)]
    white.add_lathe(tank, SIDES, origin=(cx, 0.0, cz))
    beam(red, (cx, 0.0, cz), (cx, legs_top, cz), 0.9)
    return white, red


def fuel_farm():
    white, grey = Mesh(), Mesh()
    for cx, cz, r in ((-70.0, -30.0, 9.0), (-70.0, -58.0, 7.0)):
        sphere = [(r * math.sin(math.pi * k / 12) if 0 < k < 12 else 0.0, r + 4.0 + r * math.cos(math.pi * k / 12))
                  for k in range(13)]
        white.add_lathe(sphere, SIDES, origin=(cx, 0.0, cz))
        for k in range(6):
            a = 2 * math.pi * k / 6
            x, z = cx + r * 0.8 * math.cos(a), cz + r * 0.8 * math.sin(a)
            beam(grey, (x, 0.0, z), (x, 6.0, z), 0.6)
    for cz in (-8.0, 4.0):
        profile = [(0.0, 14.0)] + [(2.8, 13.6), (3.2, 12.4), (3.2, -12.4), (2.8, -13.6)] + [(0.0, -14.0)]
        grey.add_lathe(profile, 20, origin=(-75.0, 4.0, cz), axis=(1, 0, 0), side=(0, 1, 0))
        for dx in (-9.0, 9.0):
            box(grey, (-75.0 + dx - 0.6, 0.0, cz - 2.0), (-75.0 + dx + 0.6, 1.5, cz + 2.0))
    # Pipes to the pad on low supports.
    for z, y in ((-1.5, 1.2), (1.5, 1.2)):
        beam(grey, (-61.0, y, -30.0 + z), (-61.0, y, z), 0.5)
        beam(grey, (-61.0, y, z), (-PAD_HALF, y, z), 0.5)
    return white, grey


def road():
    asphalt = Mesh()
    w = 4.5
    ramp_end = -PAD_HALF - 24.0
    # The ramp from the ground up to the pad's edge.
    prism(asphalt, [(-w, 0.0, ramp_end), (w, 0.0, ramp_end), (w, 0.0, -PAD_HALF), (-w, 0.0, -PAD_HALF)],
          [(-w, 0.02, ramp_end), (w, 0.02, ramp_end), (w, PAD_TOP, -PAD_HALF), (-w, PAD_TOP, -PAD_HALF)], scale=8.0)
    box(asphalt, (-w, 0.0, -GROUND_HALF), (w, 0.05, ramp_end), scale=8.0, bottom=False)
    box(asphalt, (-w, 0.0, -90.0), (62.0, 0.05, -90.0 + 2 * w), scale=8.0, bottom=False)
    box(asphalt, (62.0 - 2 * w, 0.0, -90.0 + 2 * w), (62.0, 0.05, 50.0), scale=8.0, bottom=False)
    return asphalt


# Document --------------------------------------------------------------------------------------------

def build(texture_side=TEXTURE_SIDE):
    document = GltfDocument()
    concrete_texture = document.add_texture(document.add_image("Concrete_baseColor.jpeg",
                                                               encode_jpeg(concrete_map(texture_side), 88)))
    ground_texture = document.add_texture(document.add_image("Ground_baseColor.jpeg",
                                                             encode_jpeg(ground_map(texture_side), 88)))
    m = {
        "concrete": document.add_material("Concrete", metallic=0.0, roughness=0.85, base_color_texture=concrete_texture),
        "ground": document.add_material("Ground", metallic=0.0, roughness=0.95, base_color_texture=ground_texture),
        "scorched": document.add_material("Scorched Concrete", base_color=(0.13, 0.12, 0.11, 1.0), metallic=0.0,
                                          roughness=0.9),
        "asphalt": document.add_material("Asphalt", base_color=(0.08, 0.08, 0.085, 1.0), metallic=0.0, roughness=0.8),
        "red": document.add_material("Steel Red", base_color=(0.62, 0.07, 0.04, 1.0), metallic=0.3, roughness=0.5),
        "white": document.add_material("Steel White", base_color=(0.85, 0.85, 0.83, 1.0), metallic=0.2, roughness=0.5),
        "grey": document.add_material("Steel Grey", base_color=(0.45, 0.46, 0.48, 1.0), metallic=0.7, roughness=0.45),
        "rocket": document.add_material("Rocket White", base_color=(0.93, 0.93, 0.91, 1.0), metallic=0.0,
                                        roughness=0.35),
        "black": document.add_material("Rocket Black", base_color=(0.035, 0.035, 0.04, 1.0), metallic=0.1,
                                       roughness=0.45),
        "nozzle": document.add_material("Nozzle Metal", base_color=(0.25, 0.23, 0.21, 1.0), metallic=0.9,
                                        roughness=0.35),
        "tank": document.add_material("Tank White", base_color=(0.9, 0.9, 0.88, 1.0), metallic=0.1, roughness=0.4),
        "light": document.add_material("Warning Light", base_color=(1.0, 0.1, 0.05, 1.0), metallic=0.0,
                                       roughness=0.4, emissive=(1.0, 0.08, 0.03)),
    }

    def node(name, parts):
        primitives = [(*part.attributes(tangents=False), m[key]) for part, key in parts if len(part)]
        return document.add_node(name, mesh=document.add_mesh(name, primitives))

    concrete, scorched = pad()
    rocket_white, rocket_black, rocket_metal = rocket()
    tower_red, tower_white, tower_grey = service_tower()
    arm_white, arm_grey = swing_arms()
    mast_white, mast_red, mast_light = lightning_masts()
    water_white, water_red = water_tower()
    fuel_white, fuel_grey = fuel_farm()
    children = [
        node("Ground", [(ground(), "ground")]),
        node("Pad", [(concrete, "concrete"), (scorched, "scorched")]),
        node("LaunchMount", [(launch_mount(), "grey")]),
        node("Rocket", [(rocket_white, "rocket"), (rocket_black, "black"), (rocket_metal, "nozzle")]),
        node("ServiceTower", [(tower_red, "red"), (tower_white, "white"), (tower_grey, "grey")]),
        node("SwingArms", [(arm_white, "white"), (arm_grey, "grey")]),
        node("LightningMasts", [(mast_white, "white"), (mast_red, "red"), (mast_light, "light")]),
        node("WaterTower", [(water_white, "tank"), (water_red, "red")]),
        node("FuelFarm", [(fuel_white, "tank"), (fuel_grey, "grey")]),
        node("Road", [(road(), "asphalt")]),
    ]
    document.set_scene([document.add_node("Launchpad", children=children)])
    return document


def main():
    args = parse_out_root(__doc__.split("\n")[0], lambda p: p.add_argument(
        "--texture-side", type=int, default=TEXTURE_SIDE, help="side of the concrete and ground textures"))
    build(args.texture_side).write_glb(output_path(args.out, OUTPUT))


if __name__ == "__main__":
    main()
