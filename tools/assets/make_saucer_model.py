#!/usr/bin/python3
"""Makes the low-poly flying saucer: data/models/modelhub/dazozur_ufo_craft_-_low_poly_-_pbr/scene.gltf,
its buffer scene.bin and its textures under textures/.

The craft: a flat faceted disc of 24 sides with a raised deck, a row of white lights around its rim, a
glowing ring under its belly, a glass cockpit dome towards the front (-x), two engine pods with glowing
nozzles under the back (+x) and a swept tail fin. Three materials: "Hull" (brushed metal panels with
seams and rivets, painted rim band: base colour, metallic-roughness and normal textures), "Cockpit"
(glass with a metal frame, glowing from inside: base colour, metallic-roughness and emissive textures)
and "Lights" (rim lights, belly ring and nozzles: base colour and emissive textures).

Both fleets fly this one craft, so it is painted in neutral greys and whites: the colour of a fleet
comes from the lights, engine flames and shots the scene gives it, and the craft must not contradict it.

Nodes: 0 "SaucerRoot" -> 1 "SaucerFrame" -> 2 "SaucerCraft", which holds the one mesh of the whole craft,
so instancing node 2 repeats the craft. No node carries a transform. The craft is 1.32 units long and
1.27 wide, its disc centred on the origin. The scene that shows the fleets draws it five times this size and
puts light spheres and engine flames around it in its own units: the deck and the nozzles are placed so
that the lights sit on the deck and the flames start at the nozzles.
"""
import math
import os
import sys

import numpy

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from assets.gltf_writer import GltfDocument  # noqa: E402
from assets.low_poly_mesh import Mesh  # noqa: E402
from assets.texture_noise import blur, blur2d, fractal_noise, normal_map, to_bytes  # noqa: E402
from common.generator_cli import output_path, parse_out_root  # noqa: E402
from common.image_encode import encode_jpeg, encode_png  # noqa: E402

FOLDER = "data/models/modelhub/dazozur_ufo_craft_-_low_poly_-_pbr"
SEED = 1977

# The craft is modelled in design units; the file holds it at a fifth of that size.
FILE_SCALE = 0.2
HULL_SIDES = 24
HULL_TOP = [(0.0, 0.16), (1.0, 0.12), (1.9, 0.02), (2.6, -0.10), (3.1, -0.20), (3.17, -0.26)]
RIM_BAND = [(3.17, -0.26), (3.17, -0.40)]
HULL_BOTTOM = [(3.17, -0.40), (3.05, -0.49), (2.3, -0.66), (1.55, -0.80)]
BELLY_RING = [(1.55, -0.80), (1.05, -0.80)]
BELLY_HUB = [(1.05, -0.80), (0.95, -0.95), (0.55, -1.04), (0.0, -1.06)]
DOME_CENTRE = (-1.75, 0.0, 0.0)
DOME = [(0.0, 0.56), (0.27, 0.52), (0.49, 0.40), (0.65, 0.21), (0.70, 0.02)]
DOME_COLLAR = [(0.66, 0.09), (0.84, 0.09), (0.92, -0.22)]
POD_CENTRES = [(0.0, -0.56, 0.85), (0.0, -0.56, -0.85)]
POD_NOZZLE = [(0.0, 3.42), (0.22, 3.42)]
POD_BODY = [(0.22, 3.42), (0.32, 3.34), (0.34, 2.9), (0.33, 2.0), (0.18, 1.2), (0.0, 1.0)]
FIN_OUTLINE = [(1.95, -0.02), (3.25, -0.26), (3.40, 0.42), (2.95, 0.48)]
FIN_HALF_THICKNESS = 0.05

# Rows of the lights texture (v): rim lights, belly ring, nozzle from its centre to its edge.
RIM_V = (0.02, 0.23)
BELLY_V = (0.32, 0.48)
NOZZLE_V = (0.56, 0.98)


def hull_mesh():
    mesh = Mesh()
    quarter = 0.25
    mesh.add_lathe(HULL_TOP, HULL_SIDES, u_per_segment=quarter, v_range=(0.0, 1.0))
    mesh.add_lathe(HULL_BOTTOM, HULL_SIDES, u_per_segment=quarter, v_range=(0.0, 0.45))
    mesh.add_lathe(BELLY_HUB, HULL_SIDES, u_per_segment=quarter, v_range=(0.0, 0.17))
    mesh.add_lathe(DOME_COLLAR, 12, origin=DOME_CENTRE, u_per_segment=quarter, v_range=(0.9, 1.0))
    for centre in POD_CENTRES:
        mesh.add_lathe(POD_BODY, 8, origin=centre, axis=(1, 0, 0), side=(0, 1, 0), u_per_segment=quarter,
                       v_range=(0.2, 0.85), start_angle=math.pi / 8)
    side = [numpy.array((x, y, FIN_HALF_THICKNESS)) for x, y in FIN_OUTLINE]
    other = [numpy.array((x, y, -FIN_HALF_THICKNESS)) for x, y in FIN_OUTLINE]
    mesh.add_planar_polygon(side, (0, 0, 1), (-1, 0, 0), 1.6)
    mesh.add_planar_polygon(other[::-1], (0, 0, -1), (1, 0, 0), 1.6)
    for k in range(len(FIN_OUTLINE)):
        a, b = side[k], side[(k + 1) % len(side)]
        c, d = other[(k + 1) % len(other)], other[k]
        edge = b - a
        outward = numpy.cross(edge, (0, 0, 1))
        mesh.add_planar_polygon([a, b, c, d], outward, edge, 1.6)
    return mesh


def lights_mesh():
    mesh = Mesh()
    mesh.add_lathe(RIM_BAND, HULL_SIDES, u_per_segment=1.0, v_range=RIM_V)
    mesh.add_lathe(BELLY_RING, HULL_SIDES, u_per_segment=1.0, v_range=BELLY_V)
    for centre in POD_CENTRES:
        mesh.add_lathe(POD_NOZZLE, 8, origin=centre, axis=(1, 0, 0), side=(0, 1, 0), u_per_segment=1.0 / 8,
                       v_range=NOZZLE_V, start_angle=math.pi / 8)
    return mesh


def cockpit_mesh():
    mesh = Mesh()
    mesh.add_lathe(DOME, 12, origin=DOME_CENTRE, v_range=(0.0, 1.0))
    return mesh


# Textures ----------------------------------------------------------------------------------------------

def _hash01(*values):
    """A fixed pseudo-random number in [0, 1) for a tuple of small integers."""
    h = 2166136261
    for value in values:
        h = ((h ^ (value & 0xFFFFFFFF)) * 16777619) & 0xFFFFFFFF
    return h / 2 ** 32


def _band(coordinate, start, end):
    return (coordinate >= start) & (coordinate < end)


def hull_textures(rng, size=1024):
    """Base colour, metallic-roughness and normal map of the hull tile: four panel columns across u (one
    per hull side), panel rings down v, a painted band at the rim end and a darker cap at the centre."""
    v = (numpy.arange(size) + 0.5)[:, None] / size * numpy.ones((1, size))
    u = (numpy.arange(size) + 0.5)[None, :] / size * numpy.ones((size, 1))
    rings = [0.0, 0.16, 0.38, 0.62, 0.86, 1.0]
    ring = numpy.searchsorted(rings, v, side="right") - 1
    column = numpy.floor(u * 4).astype(int)
    # Smaller plates between the seams of the middle rings.
    split = (ring == 2) & (numpy.floor(u * 8).astype(int) % 2 == 1) & (v > 0.5)

    tone = numpy.zeros((size, size))
    for r in range(len(rings) - 1):
        for c in range(4):
            for s in (0, 1):
                cell = (ring == r) & (column == c) & (split == bool(s))
                tone[cell] = _hash01(r, c, s, 7) - 0.5

    px = 1.0 / size
    seam_u = numpy.minimum(numpy.abs(u * 4 - numpy.rint(u * 4)) / 4, 1)
    seam_v = numpy.min([numpy.abs(v - edge) for edge in rings[1:-1]], axis=0)
    seam_split = numpy.where((ring == 2) & (v > 0.5), numpy.abs(v - 0.5), 1.0)
    seam_half = numpy.where((ring == 2) & (v > 0.5), numpy.abs(u * 8 - numpy.rint(u * 8)) / 8, 1.0)
    seam_distance = numpy.min([seam_u, seam_v, seam_split, seam_half], axis=0)
    seam = numpy.clip(1.6 - seam_distance / px * 0.55, 0, 1)
    grime = blur2d(seam, 10)

    # Rivets in pairs of rows along each ring seam and one row beside each column seam.
    rivet = numpy.zeros((size, size))
    yy, xx = numpy.mgrid[0:size, 0:size]
    for edge in rings[1:-1]:
        for offset in (-9, 9):
            row = int(edge * size) + offset
            mask = (numpy.abs(yy - row) <= 3) & (numpy.abs(((xx + 12) % 24) - 12) <= 3)
            d = numpy.hypot(yy - row, ((xx + 12) % 24) - 12)
            rivet = numpy.maximum(rivet, numpy.where(mask, numpy.clip(1 - d / 3.2, 0, 1), 0))
    for col in range(0, size, size // 4):
        for offset in (-9, 9):
            c = (col + offset) % size
            d = numpy.hypot(((yy + 12) % 24) - 12, xx - c)
            rivet = numpy.maximum(rivet, numpy.where(d <= 3.2, numpy.clip(1 - d / 3.2, 0, 1), 0))

    brushed = blur(rng.standard_normal((size, size)), 28, 1)
    brushed /= numpy.abs(brushed).max()
    mottling = fractal_noise(rng, size, size, 4, 5) - 0.5

    metal = numpy.array([0.60, 0.63, 0.68])
    painted = (ring == 4) & ~_band(v, 0.915, 0.935)
    stripe = (ring == 4) & _band(v, 0.915, 0.935)
    cap = ring == 0
    colour = metal[None, None, :] * (1 + 0.10 * tone + 0.06 * brushed + 0.10 * mottling)[..., None]
    colour[cap] = numpy.array([0.36, 0.38, 0.42]) * (1 + 0.08 * brushed[cap] + 0.1 * mottling[cap])[..., None]
    colour[painted] = numpy.array([0.16, 0.16, 0.17]) * (1 + 0.15 * mottling[painted])[..., None]
    colour[stripe] = numpy.array([0.90, 0.91, 0.93])
    colour *= (1 - 0.35 * grime)[..., None]
    colour = colour * (1 - seam)[..., None] + numpy.array([0.08, 0.08, 0.09]) * seam[..., None]
    colour = colour * (1 - rivet)[..., None] + numpy.array([0.78, 0.8, 0.84]) * rivet[..., None]

    roughness = 0.30 + 0.06 * tone + 0.05 * brushed + 0.12 * mottling + 0.25 * grime
    roughness = numpy.where(painted | stripe, 0.55 + 0.1 * mottling, roughness)
    roughness = roughness * (1 - seam) + 0.8 * seam
    # Half metal: a full mirror would show only the dark of space and read as bronze.
    metallic = numpy.where(painted | stripe, 0.15, 0.5) * (1 - seam) + 0.3 * seam
    metallic_roughness = numpy.stack([numpy.ones_like(v), roughness, metallic], axis=-1)

    height = -blur2d(seam, 2) + 0.9 * blur2d(rivet, 1) + 0.004 * brushed
    height += numpy.where(painted | stripe, 0.15, 0.0)
    return to_bytes(colour), to_bytes(metallic_roughness), normal_map(height, 5.0)


def cockpit_textures(rng, size=512):
    """Glass dome with a metal frame: ribs on every second facet edge, a ring round the middle, a hatch
    at the top and a base band; the glass glows a soft white, brightest towards the base."""
    v = (numpy.arange(size) + 0.5)[:, None] / size * numpy.ones((1, size))
    u = (numpy.arange(size) + 0.5)[None, :] / size * numpy.ones((size, 1))
    rib = numpy.abs(u * 6 - numpy.rint(u * 6)) < 0.022
    frame = rib | _band(v, 0.50, 0.545) | (v < 0.1) | (v > 0.92)
    frame_f = blur2d(frame.astype(float), 1)
    shimmer = fractal_noise(rng, size, size, 3, 4)
    streaks = blur(rng.random((size, size)), 40, 0)
    streaks = (streaks - streaks.min()) / (streaks.max() - streaks.min())

    glass = numpy.array([0.10, 0.11, 0.12]) * (0.8 + 0.4 * shimmer)[..., None]
    metal = numpy.array([0.52, 0.55, 0.60])
    colour = glass * (1 - frame_f)[..., None] + metal * frame_f[..., None]

    glow = (0.30 + 0.70 * v ** 1.5) * (0.75 + 0.35 * shimmer + 0.15 * streaks)
    emissive = numpy.array([0.50, 0.52, 0.55])[None, None, :] * glow[..., None]
    emissive *= (1 - frame_f)[..., None]
    hatch_light = (v < 0.1) & (numpy.abs(u * 12 - numpy.rint(u * 12)) < 0.12)
    emissive[hatch_light] = numpy.array([1.0, 0.95, 0.8])

    roughness = 0.05 + 0.05 * shimmer
    roughness = roughness * (1 - frame_f) + 0.35 * frame_f
    metallic_roughness = numpy.stack([numpy.ones_like(v), roughness, frame_f], axis=-1)
    return to_bytes(colour), to_bytes(metallic_roughness), to_bytes(numpy.clip(emissive, 0, 1))


def lights_textures(rng, size=512):
    """Rim lights (two lamps per hull side), the belly ring (one glowing segment per side) and the engine
    nozzle (white-hot centre fading to a pale grey, eight dark vanes), in three bands down v."""
    v = (numpy.arange(size) + 0.5)[:, None] / size * numpy.ones((1, size))
    u = (numpy.arange(size) + 0.5)[None, :] / size * numpy.ones((size, 1))
    base = numpy.zeros((size, size, 3)) + numpy.array([0.16, 0.17, 0.19])
    emissive = numpy.zeros((size, size, 3))

    # Rim: round lamps with a soft halo on dark metal; u spans one hull side, v the band's height.
    rim = _band(v, 0.0, 0.25)
    lamp_u = (u * 2 - numpy.floor(u * 2)) - 0.5
    lamp_v = (v - sum(RIM_V) / 2) / (RIM_V[1] - RIM_V[0])
    d = numpy.hypot(lamp_u * 1.25, lamp_v)
    core = numpy.clip((0.30 - d) / 0.05, 0, 1)
    halo = numpy.clip(1 - d / 0.48, 0, 1) ** 2
    lamp_white = numpy.array([1.0, 0.97, 0.92])
    lamp = numpy.clip(core + 0.45 * halo, 0, 1)
    emissive[rim] = (lamp_white[None, :] * lamp[rim][:, None])
    base[rim] = base[rim] * (1 - core[rim])[:, None] + lamp_white * core[rim][:, None]

    # Belly ring: one glowing tile per hull side with dark gaps between, brightest along the middle.
    belly = _band(v, 0.25, 0.52)
    across = numpy.clip(1 - numpy.abs(v - sum(BELLY_V) / 2) / ((BELLY_V[1] - BELLY_V[0]) / 2), 0, 1)
    gap = numpy.abs(u - numpy.rint(u)) < 0.06
    flicker = fractal_noise(rng, size, size, 4, 3)
    ring_glow = (0.55 + 0.45 * across ** 0.7) * (0.85 + 0.3 * flicker) * ~gap
    ring_white = numpy.array([0.80, 0.82, 0.85])
    emissive[belly] = ring_white[None, :] * ring_glow[belly][:, None]
    base[belly] = numpy.where(gap[belly][:, None], base[belly], ring_white * 0.6)

    # Nozzle: v from the centre of the disc (NOZZLE_V[0]) to its rim (NOZZLE_V[1]).
    nozzle = _band(v, 0.52, 1.0)
    t = numpy.clip((v - NOZZLE_V[0]) / (NOZZLE_V[1] - NOZZLE_V[0]), 0, 1)
    hot = numpy.array([1.0, 0.98, 0.95])
    nozzle_edge = numpy.array([0.62, 0.63, 0.66])
    heat = (1 - t) ** 1.5
    nozzle_colour = hot[None, None, :] * heat[..., None] + nozzle_edge[None, None, :] * (1 - heat)[..., None]
    vane = (numpy.abs(u * 8 - numpy.rint(u * 8)) < 0.08) & (t > 0.25)
    intensity = numpy.clip(1.15 - t ** 3, 0, 1) * numpy.where(vane, 0.15, 1.0)
    emissive[nozzle] = (nozzle_colour * intensity[..., None])[nozzle]
    base[nozzle] = (nozzle_colour * 0.5)[nozzle]
    return to_bytes(numpy.clip(base, 0, 1)), to_bytes(numpy.clip(emissive, 0, 1))


def build():
    rng = numpy.random.default_rng(SEED)
    document = GltfDocument()

    def texture(name, data):
        return document.add_texture(document.add_image(f"textures/{name}", data))

    hull_colour, hull_mr, hull_normal = hull_textures(rng)
    hull = document.add_material(
        "Hull", metallic=1.0, roughness=1.0,
        base_color_texture=texture("Hull_baseColor.jpeg", encode_jpeg(hull_colour)),
        metallic_roughness_texture=texture("Hull_metallicRoughness.png", encode_png(hull_mr)),
        normal_texture=texture("Hull_normal.png", encode_png(hull_normal)))
    cockpit_colour, cockpit_mr, cockpit_emissive = cockpit_textures(rng)
    cockpit = document.add_material(
        "Cockpit", metallic=1.0, roughness=1.0, emissive=(1.0, 1.0, 1.0),
        base_color_texture=texture("Cockpit_baseColor.png", encode_png(cockpit_colour)),
        metallic_roughness_texture=texture("Cockpit_metallicRoughness.png", encode_png(cockpit_mr)),
        emissive_texture=texture("Cockpit_emissive.png", encode_png(cockpit_emissive)))
    lights_colour, lights_emissive = lights_textures(rng)
    lights = document.add_material(
        "Lights", metallic=0.4, roughness=0.35, emissive=(1.0, 1.0, 1.0),
        base_color_texture=texture("Lights_baseColor.png", encode_png(lights_colour)),
        emissive_texture=texture("Lights_emissive.png", encode_png(lights_emissive)))

    primitives = []
    for mesh, material in ((hull_mesh(), hull), (cockpit_mesh(), cockpit), (lights_mesh(), lights)):
        attributes, indices = mesh.transformed(FILE_SCALE).attributes(tangents=material == hull)
        primitives.append((attributes, indices, material))
    mesh = document.add_mesh("Saucer", primitives)
    # Node 2 holds the craft: the scenes that instance the saucer address it by that index.
    root = document.add_node("SaucerRoot", children=[1])
    document.add_node("SaucerFrame", children=[2])
    document.add_node("SaucerCraft", mesh=mesh)
    document.set_scene([root])
    return document


def main():
    args = parse_out_root(__doc__)
    build().write_gltf(output_path(args.out, f"{FOLDER}/scene.gltf"))


if __name__ == "__main__":
    main()
