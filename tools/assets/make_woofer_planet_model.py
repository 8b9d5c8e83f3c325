#!/usr/bin/python3
"""Makes the planet of the probe scene: "data/models/quelmark/ko22_zell/Woofer Planet 5.glb".

A banded gas giant of radius 2.5 centred on the origin, its cloud belts in cream, amber, rust and
teal, with a few oval storms; what names it is a vast round scar in the clouds that looks like a
loudspeaker: a raised bright surround, a dark smooth cone and a domed dust cap in the middle. It
faces the default view of the scene (the camera at (15, 15, 15)) a little off to the side, so that
the probe at (5, 5, 5) does not hide it. A thin ring system of dusty bands with dark gaps
circles the equator; the planet is tilted by 18 degrees.

Nodes: "Planet" (the tilt) holding "PlanetBody" (mesh "PlanetBody", material "Planet Surface" with an
embedded base-colour JPEG and normal map PNG) and "Rings" (mesh "Rings", material "Planet Rings" with
an embedded base-colour JPEG; a top and a bottom face). Texture space of the body is longitude (u,
eastwards) by latitude (v, north pole at the top of the image), so its tangents point east (w = +1).
"""
import math
import os
import sys

import numpy

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from assets.gltf_writer import GltfDocument  # noqa: E402
from assets.make_nebula_cube import smoothstep  # noqa: E402
from assets.make_sphere_model import sphere_grid_indices  # noqa: E402
from common.generator_cli import output_path, parse_out_root  # noqa: E402
from common.image_encode import encode_jpeg, encode_png  # noqa: E402
from common.noise import LatticeTable3, fbm3  # noqa: E402

OUTPUT = "data/models/quelmark/ko22_zell/Woofer Planet 5.glb"
RADIUS = 2.5
RING_INNER, RING_OUTER = 3.3, 4.4
TILT_DEGREES = 18.0
SEGMENTS, RINGS = 128, 64
RING_SEGMENTS = 128
TEXTURE_WIDTH = 1024
SEED = 505
# The speaker's centre in the planet's own frame (before the tilt) and its angular radius.
WOOFER_CENTRE = numpy.array([0.82, 0.30, 0.50])
WOOFER_CENTRE /= numpy.linalg.norm(WOOFER_CENTRE)
WOOFER_RADIUS = 0.62  # radians
# Oval storms: (centre longitude, latitude in radians, half width, half height, colour).
STORMS = [(-2.2, -0.38, 0.30, 0.13, (0.72, 0.28, 0.16)),
          (2.3, 0.52, 0.16, 0.07, (0.93, 0.88, 0.78)),
          (0.9, -0.62, 0.12, 0.05, (0.90, 0.85, 0.74)),
          (-0.9, 0.20, 0.10, 0.045, (0.55, 0.20, 0.12))]
# Belt colours from the north pole to the south pole (linear RGB).
BELTS = numpy.array([(0.32, 0.36, 0.38), (0.86, 0.78, 0.60), (0.70, 0.46, 0.26), (0.93, 0.86, 0.70),
                     (0.55, 0.30, 0.18), (0.88, 0.74, 0.52), (0.40, 0.55, 0.55), (0.92, 0.82, 0.64),
                     (0.66, 0.38, 0.22), (0.85, 0.76, 0.58), (0.36, 0.40, 0.42)])


def sphere_direction(u, v):
    """Unit direction of texture point (u, v): u eastwards round the axis from +X, v from the north pole."""
    polar = math.pi * v
    around = 2.0 * math.pi * u
    return (numpy.sin(polar) * numpy.cos(around), numpy.cos(polar), -numpy.sin(polar) * numpy.sin(around))


def woofer_profile(angle):
    """Height (in units of the radius) and brightness change of the speaker at an angle from its centre.
    The cone is a smooth funnel darkening towards the cap: ridges on it would ring the planet like a
    target."""
    r = angle / WOOFER_RADIUS
    cap = smoothstep(0.26, 0.18, r) * numpy.sqrt(numpy.clip(1 - (r / 0.26) ** 2, 0, 1)) * 0.012
    cone_zone = smoothstep(0.2, 0.3, r) * smoothstep(0.9, 0.8, r)
    cone = cone_zone * -0.018 * (1 - (r - 0.25) / 0.6)
    surround = numpy.exp(-((r - 0.93) / 0.06) ** 2) * 0.012
    height = cap + cone + surround
    shade = (cone_zone * -0.3 * (1 - (r - 0.25) / 0.6) + numpy.exp(-((r - 0.93) / 0.06) ** 2) * 0.15
             + smoothstep(0.26, 0.2, r) * 0.12)
    return height, shade


def surface_maps(width):
    """Base colour (RGB bytes) and normal map of the body."""
    height_px = width // 2
    u = (numpy.arange(width) + 0.5) / width
    v = (numpy.arange(height_px) + 0.5) / height_px
    uu, vv = numpy.meshgrid(u, v)
    x, y, z = sphere_direction(uu, vv)
    table = LatticeTable3(SEED, 64)
    f32 = numpy.float32
    xs, ys, zs = (x * 2.2).astype(f32), (y * 2.2).astype(f32), (z * 2.2).astype(f32)
    # Belts follow latitude, bent by slow swirls and combed along the flow by fine streaks.
    swirl = fbm3(table, xs, ys * 3.0, zs, 4)
    streak = fbm3(table, xs * 4.0, ys * 24.0, zs * 4.0, 3)
    latitude = numpy.arcsin(numpy.clip(y, -1, 1))
    t = (0.5 - latitude / math.pi) * (len(BELTS) - 1) + 0.35 * swirl + 0.12 * streak
    t = numpy.clip(t, 0, len(BELTS) - 1.001)
    k = numpy.floor(t).astype(int)
    f = smoothstep(0.25, 0.75, t - k)[..., None]
    colour = BELTS[k] * (1 - f) + BELTS[k + 1] * f
    colour *= (0.92 + 0.1 * fbm3(table, xs * 8.0, ys * 8.0, zs * 8.0, 3))[..., None]

    longitude = numpy.arctan2(-z, x)
    for lon, lat, half_w, half_h, tint in STORMS:
        d_lon = (longitude - lon + math.pi) % (2 * math.pi) - math.pi
        e = numpy.sqrt((d_lon / half_w) ** 2 + ((latitude - lat) / half_h) ** 2)
        rim = numpy.exp(-((e - 1.0) / 0.18) ** 2) * 0.25
        inside = smoothstep(1.0, 0.6, e) * (0.8 + 0.2 * numpy.cos(e * 9.0))
        colour = colour * (1 - inside[..., None]) + numpy.array(tint) * inside[..., None] + rim[..., None] * 0.15

    angle = numpy.arccos(numpy.clip(x * WOOFER_CENTRE[0] + y * WOOFER_CENTRE[1] + z * WOOFER_CENTRE[2], -1, 1))
    height, shade = woofer_profile(angle)
    inside = smoothstep(0.99 * WOOFER_RADIUS, 0.9 * WOOFER_RADIUS, angle)[..., None]
    speaker = numpy.array([0.13, 0.11, 0.11]) * (1 - smoothstep(0.3, 0.2, angle / WOOFER_RADIUS))[..., None] + \
        numpy.array([0.40, 0.36, 0.32]) * smoothstep(0.3, 0.2, angle / WOOFER_RADIUS)[..., None]
    colour = colour * (1 - 0.75 * inside) + speaker * 0.75 * inside
    colour = numpy.clip(colour * (1 + shade[..., None]), 0, 1)
    # Churned cloud round the surround, torn by the flow so that it does not close into a ring.
    torn = numpy.clip(0.5 + fbm3(table, xs * 6.0, ys * 6.0, zs * 6.0, 3), 0, 1)
    halo = numpy.exp(-((angle / WOOFER_RADIUS - 1.12) / 0.12) ** 2) * torn
    colour *= (1 - 0.35 * halo)[..., None]
    srgb = numpy.power(colour, 1 / 2.2)
    base = numpy.clip(numpy.rint(srgb * 255), 0, 255).astype(numpy.uint8)

    # Height slopes per texel: east along u (scaled by the parallel's length), north up the image.
    texel_u = 2 * math.pi * RADIUS / width * numpy.maximum(numpy.cos(latitude), 0.05)
    texel_v = math.pi * RADIUS / height_px
    h = height * RADIUS
    d_east = (numpy.roll(h, -1, axis=1) - numpy.roll(h, 1, axis=1)) / (2 * texel_u)
    d_south = numpy.zeros_like(h)
    d_south[1:-1] = (h[2:] - h[:-2]) / (2 * texel_v)
    n = numpy.stack([-d_east, d_south, numpy.ones_like(h)], axis=-1)
    n /= numpy.linalg.norm(n, axis=-1, keepdims=True)
    normal = numpy.clip(numpy.rint((n * 0.5 + 0.5) * 255), 0, 255).astype(numpy.uint8)
    return base, normal


def ring_map(width):
    """The rings' colour across their width (u from inner to outer edge), repeated down the image."""
    table = LatticeTable3(SEED + 1, 64)
    r = (numpy.arange(width, dtype=numpy.float32) + 0.5) / width
    fine = fbm3(table, r * 40.0, numpy.zeros_like(r), numpy.zeros_like(r), 4)
    density = 0.55 + 0.45 * fine
    for centre, half in ((0.34, 0.035), (0.62, 0.012), (0.8, 0.02)):
        density *= 1 - 0.9 * numpy.exp(-((r - centre) / half) ** 2)
    density *= smoothstep(0.0, 0.05, r) * smoothstep(1.0, 0.93, r)
    tint = numpy.stack([0.80 - 0.2 * r, 0.70 - 0.15 * r, numpy.full_like(r, 0.58)], axis=-1)
    colour = numpy.power(numpy.clip(tint * density[:, None] + 0.015, 0, 1), 1 / 2.2)
    row = numpy.clip(numpy.rint(colour * 255), 0, 255).astype(numpy.uint8)
    return numpy.repeat(row[None], 8, axis=0)


def body_attributes():
    positions, normals, tangents, uvs = [], [], [], []
    for ring in range(RINGS + 1):
        for segment in range(SEGMENTS + 1):
            u, v = segment / SEGMENTS, ring / RINGS
            normal = numpy.array(sphere_direction(u, v), dtype=numpy.float64)
            around = 2.0 * math.pi * u
            positions.append(normal * RADIUS)
            normals.append(normal)
            tangents.append((-math.sin(around), 0.0, -math.cos(around), 1.0))
            uvs.append((u, v))
    attributes = {"POSITION": numpy.array(positions), "NORMAL": numpy.array(normals),
                  "TANGENT": numpy.array(tangents), "TEXCOORD_0": numpy.array(uvs)}
    return attributes, sphere_grid_indices(RINGS, SEGMENTS)


def ring_attributes():
    """An annulus in the equatorial plane, once facing up and once (a hair lower) facing down."""
    positions, normals, uvs, indices = [], [], [], []
    for side, lift in ((1.0, 0.001), (-1.0, -0.001)):
        start = len(positions)
        for segment in range(RING_SEGMENTS + 1):
            angle = 2 * math.pi * segment / RING_SEGMENTS
            c, s = math.cos(angle), math.sin(angle)
            for u, radius in ((0.0, RING_INNER), (1.0, RING_OUTER)):
                positions.append((radius * c, lift, -radius * s))
                normals.append((0.0, side, 0.0))
                uvs.append((u, segment / RING_SEGMENTS * 16))
        for segment in range(RING_SEGMENTS):
            a = start + 2 * segment
            quad = [(a, a + 1, a + 3), (a, a + 3, a + 2)]
            for i, j, k in quad:
                # Counter-clockwise seen from the side the face looks to.
                indices += [i, j, k] if side > 0 else [i, k, j]
    return {"POSITION": numpy.array(positions), "NORMAL": numpy.array(normals),
            "TEXCOORD_0": numpy.array(uvs)}, numpy.array(indices)


def build(texture_width=TEXTURE_WIDTH):
    document = GltfDocument()
    base, normal = surface_maps(texture_width)
    base_texture = document.add_texture(document.add_image("Planet_baseColor.jpeg", encode_jpeg(base, quality=90)))
    normal_texture = document.add_texture(document.add_image("Planet_normal.png", encode_png(normal)))
    ring_texture = document.add_texture(document.add_image("Rings_baseColor.jpeg", encode_jpeg(ring_map(512), 92)))
    surface = document.add_material("Planet Surface", metallic=0.0, roughness=0.85, base_color_texture=base_texture,
                                    normal_texture=normal_texture)
    rings = document.add_material("Planet Rings", metallic=0.0, roughness=0.95, base_color_texture=ring_texture)
    body_mesh = document.add_mesh("PlanetBody", [(*body_attributes(), surface)])
    ring_mesh = document.add_mesh("Rings", [(*ring_attributes(), rings)])
    half = math.radians(TILT_DEGREES) / 2
    tilt = (0.0, 0.0, math.sin(half), math.cos(half))
    body = document.add_node("PlanetBody", mesh=body_mesh)
    ring = document.add_node("Rings", mesh=ring_mesh)
    document.set_scene([document.add_node("Planet", children=[body, ring], rotation=tilt)])
    return document


def main():
    args = parse_out_root(__doc__.split("\n")[0], lambda p: p.add_argument(
        "--texture-width", type=int, default=TEXTURE_WIDTH, help="width of the body's maps (twice their height)"))
    build(args.texture_width).write_glb(output_path(args.out, OUTPUT))


if __name__ == "__main__":
    main()
