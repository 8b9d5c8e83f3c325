#!/usr/bin/python3
"""Makes the split-sum lookup table of the image-based lighting: data/objects3d/textures/brdfLUT.png.

256 x 256 pixels, 8-bit RGB. Across (left to right) the cosine between the normal and the view
direction, NdotV; up the picture the perceptual roughness, 0 in the bottom row: the engine flips image
rows on loading, so texture coordinate (NdotV, roughness) lands on the right texel. Red holds the scale
and green the bias applied to the specular colour F0 (specular = F0 * scale + bias); blue is 0.

Each texel integrates the GGX distribution with the Smith-Schlick visibility (k = roughness^2 / 2, the
image-based-lighting form) and Schlick's Fresnel over 1024 importance-sampled half vectors of a
Hammersley sequence, taken at the centre of the texel: the same table every run.
"""
import os
import sys

import numpy

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from assets.texture_noise import to_bytes  # noqa: E402
from common.generator_cli import output_path, parse_out_root  # noqa: E402
from common.image_encode import encode_png  # noqa: E402

OUTPUT = "data/objects3d/textures/brdfLUT.png"
SIZE = 256
SAMPLES = 1024


def hammersley(count):
    """The 2D Hammersley points (i / count, radical inverse of i in base 2)."""
    i = numpy.arange(count, dtype=numpy.uint32)
    bits = i.copy()
    bits = ((bits << 16) | (bits >> 16)) & 0xFFFFFFFF
    bits = ((bits & 0x55555555) << 1) | ((bits & 0xAAAAAAAA) >> 1)
    bits = ((bits & 0x33333333) << 2) | ((bits & 0xCCCCCCCC) >> 2)
    bits = ((bits & 0x0F0F0F0F) << 4) | ((bits & 0xF0F0F0F0) >> 4)
    bits = ((bits & 0x00FF00FF) << 8) | ((bits & 0xFF00FF00) >> 8)
    return i / count, bits.astype(numpy.float64) / 2.0 ** 32


def integrate(n_dot_v, roughness, samples=SAMPLES):
    """Scale and bias for a 1D array of NdotV at one roughness (float32 sums of float64 means)."""
    u1, u2 = hammersley(samples)
    a = roughness * roughness
    # Half vectors around the normal (0, 0, 1), distributed as GGX with alpha = roughness^2; the view
    # vector is (sqrt(1 - NdotV^2), 0, NdotV).
    hz = numpy.sqrt((1 - u2) / (1 + (a * a - 1) * u2)).astype(numpy.float32)
    hx = (numpy.sqrt(1 - hz * hz) * numpy.cos(2 * numpy.pi * u1)).astype(numpy.float32)
    n_dot_v = n_dot_v.astype(numpy.float32)[:, None]
    v_dot_h = numpy.sqrt(1 - n_dot_v * n_dot_v) * hx + n_dot_v * hz
    n_dot_l = numpy.maximum(2 * v_dot_h * hz - n_dot_v, 0)
    k = numpy.float32(a / 2)
    g_vis = (n_dot_l / (n_dot_l * (1 - k) + k)) * v_dot_h / ((n_dot_v * (1 - k) + k) * hz)
    fresnel = 1 - v_dot_h
    fresnel *= fresnel * fresnel * fresnel * fresnel
    bias = (fresnel * g_vis).mean(axis=-1, dtype=numpy.float64)
    scale = g_vis.mean(axis=-1, dtype=numpy.float64) - bias
    return scale, bias


def lut(size=SIZE):
    centres = (numpy.arange(size) + 0.5) / size
    table = numpy.zeros((size, size, 3))
    for row in range(size):
        scale, bias = integrate(centres, centres[row])
        table[size - 1 - row, :, 0] = scale
        table[size - 1 - row, :, 1] = bias
    return to_bytes(table)


def main():
    args = parse_out_root(__doc__)
    with open(output_path(args.out, OUTPUT), "wb") as out:
        out.write(encode_png(lut()))


if __name__ == "__main__":
    main()
