#!/usr/bin/python3
"""Makes the sunrise sky of the launch pad: six cube faces of a dawn sky,
data/skybox/quelmark/Launchpad_sunrise/<face>.png with <face> in negx posx negy posy negz posz.

The sun has just cleared the horizon towards +X (a little to -Z): a white-gold disc in a wide warm
glow. The sky runs from orange and peach along the horizon (pink and lilac on the far side) up to a
deep blue zenith; a few thin bands of cloud hang low, lit gold and pink from below on the sun's side
and grey-violet away from it. Below the horizon lies dark, hazy land: the sky is also the image
light of the pad, so the ground gives a dim warm bounce instead of sky light from below.

Every pixel comes from its view direction, so the faces meet without seams; the faces follow the
cube-map convention of the other skies (see make_nebula_cube.face_directions). RGB 8-bit, SIDE x SIDE
(even: the cube is prefiltered at load).
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from tools.assets.make_nebula_cube import face_directions, smoothstep  # noqa: E402
from tools.common import generator_cli  # noqa: E402
from tools.common.image_encode import encode_png  # noqa: E402
from tools.common.noise import LatticeTable3, fbm3  # noqa: E402

FOLDER = "data/skybox/quelmark/Launchpad_sunrise/"
FACES = ("negx", "posx", "negy", "posy", "negz", "posz")
SIDE = 512
SEED = 4711
# Where the sun stands: towards +X and a little -Z, its centre 2.5 degrees above the horizon.
SUN = np.array([0.94, 0.044, -0.34], dtype=np.float32)
SUN /= np.linalg.norm(SUN)


def _mix(a, b, t):
    a = np.asarray(a, dtype=np.float32)
    b = np.asarray(b, dtype=np.float32)
    return a + (b - a) * t[..., None]


def clear_sky(x, y, z):
    """Linear colour of the cloudless sky above the horizon, and the sun's closeness (cosine)."""
    towards_sun = x * SUN[0] + y * SUN[1] + z * SUN[2]
    # How much the direction lies on the sun's side, looking along the horizon only.
    flat = np.sqrt(x * x + z * z) + np.float32(1e-6)
    side = (x * SUN[0] + z * SUN[2]) / flat / np.float32(np.hypot(SUN[0], SUN[2]))
    warm_side = smoothstep(-0.6, 1.0, side)
    height = np.clip(y, 0.0, 1.0)
    # Horizon: gold-orange by the sun, rose and lilac away from it.
    horizon = _mix((0.30, 0.17, 0.30), (1.25, 0.46, 0.10), warm_side)
    middle = _mix((0.07, 0.08, 0.24), (0.45, 0.24, 0.28), warm_side)
    zenith = np.array([0.008, 0.025, 0.13], dtype=np.float32)
    low = smoothstep(0.0, 0.18, height)
    high = smoothstep(0.12, 0.85, height)
    colour = _mix(_mix(horizon, middle, low), zenith, high)
    # The glow around the sun: a broad halo and a tighter core.
    angle = np.arccos(np.clip(towards_sun, -1.0, 1.0))
    halo = np.exp(-angle / np.float32(0.35))
    core = np.exp(-angle / np.float32(0.07))
    colour = colour + halo[..., None] * np.array([0.9, 0.45, 0.12], dtype=np.float32) * 0.9
    colour = colour + core[..., None] * np.array([1.6, 1.05, 0.55], dtype=np.float32)
    return colour, towards_sun, angle


def clouds(table, x, y, z, towards_sun):
    """Cover (0..1) and linear colour of the low cloud bands."""
    # Clouds lie on a plane above the land: the direction meets it at (x, z) / height.
    lift = np.maximum(y, 0.0) + np.float32(0.06)
    px, pz = x / lift, z / lift
    stretch = fbm3(table, px * 0.55, pz * 1.6 + 3.0, np.float32(0.5) + px * 0.1, 5)
    cover = smoothstep(0.05, 0.35, stretch)
    # Few, and only low in the sky; they thin out into the haze at the horizon itself.
    cover = cover * smoothstep(0.55, 0.12, y) * smoothstep(0.0, 0.04, y)
    lit = smoothstep(-0.3, 0.9, towards_sun)
    edge = fbm3(table, px * 2.5 + 8.0, pz * 2.5, px * 0.3, 3) * 0.5 + 0.5
    shade = _mix((0.10, 0.07, 0.14), (0.75, 0.30, 0.22), lit)
    glow = _mix(np.zeros_like(shade), np.broadcast_to(np.array([1.3, 0.75, 0.35], dtype=np.float32), shade.shape),
                lit * lit * edge)
    return cover, shade + glow


def land(table, x, y, z, towards_sun):
    """Linear colour below the horizon: dark land under a thin warm haze."""
    depth = np.clip(-y, 0.0, 1.0)
    flat = np.sqrt(x * x + z * z) + np.float32(1e-6)
    px, pz = x / (depth + 0.02), z / (depth + 0.02)
    texture = fbm3(table, px * 0.8 + 20.0, pz * 0.8, np.float32(2.0), 4) * 0.5 + 0.5
    ground = _mix((0.007, 0.006, 0.005), (0.020, 0.016, 0.011), texture)
    side = (x * SUN[0] + z * SUN[2]) / flat / np.float32(np.hypot(SUN[0], SUN[2]))
    haze_colour = _mix((0.12, 0.07, 0.12), (0.55, 0.25, 0.08), smoothstep(-0.6, 1.0, side))
    haze = np.exp(-depth / np.float32(0.035))
    return _mix(ground, haze_colour, haze)


def render_face(table, face, side):
    x, y, z = face_directions(face, side)
    sky, towards_sun, angle = clear_sky(x, y, z)
    cover, cloud_colour = clouds(table, x, y, z, towards_sun)
    sky = _mix(sky, cloud_colour, cover * 0.9)
    # The sun's disc, half a degree wide, in front of the clouds, its lower rim still in the haze.
    disc = smoothstep(0.0075, 0.0055, angle)
    sky = sky + disc[..., None] * np.array([6.0, 5.0, 3.2], dtype=np.float32)
    below = land(table, x, y, z, towards_sun)
    # The horizon blends over a fraction of a degree so that the prefiltered mips keep a clean line.
    above = smoothstep(-0.004, 0.004, y)
    colour = _mix(below, sky, above)
    # A soft shoulder keeps the sun from clipping hard; then gamma.
    colour = 1 - np.exp(-1.35 * colour)
    colour = np.power(np.clip(colour, 0, 1), 1 / 2.2)
    return (colour * 255 + 0.5).astype(np.uint8)


def main():
    args = generator_cli.parse_out_root(
        __doc__.split("\n")[0],
        lambda p: p.add_argument("--side", type=int, default=SIDE, help="face side in pixels (even)"))
    if args.side < 2 or args.side % 2:
        sys.exit("the face side must be even and at least 2")
    table = LatticeTable3(SEED, 64)
    for face in FACES:
        path = generator_cli.output_path(args.out, FOLDER + face + ".png")
        with open(path, "wb") as stream:
            stream.write(encode_png(render_face(table, face, args.side)))


if __name__ == "__main__":
    main()
