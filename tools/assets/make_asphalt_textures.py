#!/usr/bin/python3
"""Makes the asphalt of the launch pad and the train scene's floor: four tileable 1024 x 1024 JPEG
maps in data/materials/asphalt13/ (the "4k" in their names is the floor's name for them, not their size:
they load in reasonable time on a software renderer and the floors repeat them many times).

One height field drives all four: dark binder with light grey chips of aggregate, wear patches, a
net of thin cracks and a few oil stains. The maps:
  Asphalt13_diffuse_4k.jpg      base colour;
  Asphalt_13_ao_4k.jpg          ambient occlusion, grey (the engine reads red): dark in the gaps;
  Asphalt_13_normal_4k.jpg      tangent-space normals, green up the image;
  Asphalt_13_roughness__4k.jpg  glTF metallic-roughness: red 1, green the roughness, blue 0 (not metal).
"""
import os
import sys

import numpy

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from assets.texture_noise import blur2d, fractal_noise, normal_map, smooth_noise, to_bytes  # noqa: E402
from common.generator_cli import output_path, parse_out_root  # noqa: E402
from common.image_encode import encode_jpeg  # noqa: E402

FOLDER = "data/materials/asphalt13"
SEED = 1313
SIZE = 1024


def _grey(value):
    return numpy.repeat(numpy.asarray(value)[..., None], 3, axis=-1)


def asphalt_fields(rng, size):
    """Height, chip mask, crack mask and stain mask, every one tiling both ways."""
    chips = smooth_noise(rng, size, size, size // 4, size // 4)
    chips = numpy.clip((chips - 0.62) / 0.12, 0, 1)
    fine = smooth_noise(rng, size, size, size // 2, size // 2)
    wear = fractal_noise(rng, size, size, 4, 4)
    # Cracks follow the zero lines of a coarse noise: thin ridges where it crosses its middle.
    crack_noise = fractal_noise(rng, size, size, 5, 3)
    cracks = numpy.clip(1 - numpy.abs(crack_noise - 0.5) / 0.006, 0, 1)
    cracks *= numpy.clip((fractal_noise(rng, size, size, 3, 2) - 0.45) / 0.1, 0, 1)
    stains = numpy.clip((fractal_noise(rng, size, size, 3, 4) - 0.62) / 0.1, 0, 1)
    height = 0.55 * chips + 0.12 * fine + 0.2 * wear - 0.8 * blur2d(cracks, 1)
    return height, chips, cracks, stains, wear


def asphalt_maps(rng, size=SIZE):
    height, chips, cracks, stains, wear = asphalt_fields(rng, size)
    speckle = rng.random((size, size))
    binder = 0.17 + 0.06 * wear + 0.03 * speckle
    shade = binder * (1 - chips) + (0.42 + 0.14 * speckle) * chips
    shade *= 1 - 0.3 * stains
    shade *= 1 - 0.6 * cracks
    tint = numpy.array([1.0, 0.98, 0.95])
    colour = _grey(shade) * tint

    # Occlusion: how far a pixel lies below its neighbourhood.
    cavity = numpy.clip(blur2d(height, 6) - height, 0, None)
    occlusion = numpy.clip(1 - 2.2 * cavity - 0.5 * cracks, 0.25, 1)

    roughness = 0.9 + 0.06 * wear - 0.18 * chips - 0.25 * stains
    metallic_roughness = numpy.stack([numpy.ones_like(roughness), numpy.clip(roughness, 0, 1),
                                      numpy.zeros_like(roughness)], axis=-1)
    return {
        "Asphalt13_diffuse_4k.jpg": to_bytes(numpy.clip(colour, 0, 1)),
        "Asphalt_13_ao_4k.jpg": to_bytes(_grey(occlusion)),
        "Asphalt_13_normal_4k.jpg": normal_map(height, 4.0),
        "Asphalt_13_roughness__4k.jpg": to_bytes(metallic_roughness),
    }


def main():
    args = parse_out_root(__doc__)
    for name, pixels in asphalt_maps(numpy.random.default_rng(SEED)).items():
        with open(output_path(args.out, f"{FOLDER}/{name}"), "wb") as stream:
            stream.write(encode_jpeg(pixels))


if __name__ == "__main__":
    main()
