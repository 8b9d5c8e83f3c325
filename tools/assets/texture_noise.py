"""Tileable noise and filters for generated textures (numpy only; every random value from a given Generator)."""
import numpy


def smooth_noise(rng, height, width, cells_y, cells_x):
    """Value noise in [0, 1] that tiles in both directions: a random grid of cells_y x cells_x values
    interpolated with a smoothstep."""
    grid = rng.random((cells_y, cells_x))
    ys = numpy.arange(height) * cells_y / height
    xs = numpy.arange(width) * cells_x / width
    y0 = numpy.floor(ys).astype(int)
    x0 = numpy.floor(xs).astype(int)
    fy = ys - y0
    fx = xs - x0
    fy = fy * fy * (3 - 2 * fy)
    fx = fx * fx * (3 - 2 * fx)
    y1 = (y0 + 1) % cells_y
    x1 = (x0 + 1) % cells_x
    top = grid[y0][:, x0] * (1 - fx) + grid[y0][:, x1] * fx
    bottom = grid[y1][:, x0] * (1 - fx) + grid[y1][:, x1] * fx
    return top * (1 - fy)[:, None] + bottom * fy[:, None]


def fractal_noise(rng, height, width, base_cells, octaves=4):
    """Sum of value-noise octaves, each twice as fine and half as strong, scaled to [0, 1]."""
    total = numpy.zeros((height, width))
    weight = 0.0
    for octave in range(octaves):
        amplitude = 0.5 ** octave
        cells = base_cells * 2 ** octave
        total += amplitude * smooth_noise(rng, height, width, cells, cells)
        weight += amplitude
    return total / weight


def blur(image, radius, axis):
    """Box blur with wrap-around along one axis (0 rows, 1 columns), 2 * radius + 1 wide."""
    image = numpy.asarray(image, dtype=numpy.float64)
    if radius <= 0:
        return image.copy()
    padded = numpy.concatenate([numpy.take(image, range(-radius - 1, 0), axis=axis), image,
                                numpy.take(image, range(radius), axis=axis)], axis=axis)
    sums = numpy.cumsum(padded, axis=axis)
    n = image.shape[axis]
    upper = numpy.take(sums, range(2 * radius + 1, 2 * radius + 1 + n), axis=axis)
    lower = numpy.take(sums, range(0, n), axis=axis)
    return (upper - lower) / (2 * radius + 1)


def blur2d(image, radius):
    return blur(blur(image, radius, 0), radius, 1)


def normal_map(height, strength):
    """Tangent-space normal map (glTF: red along +u, green up the image) of a tileable height field."""
    d_col = (numpy.roll(height, -1, axis=1) - numpy.roll(height, 1, axis=1)) * 0.5 * strength
    d_row = (numpy.roll(height, -1, axis=0) - numpy.roll(height, 1, axis=0)) * 0.5 * strength
    n = numpy.stack([-d_col, d_row, numpy.ones_like(height)], axis=-1)
    n /= numpy.linalg.norm(n, axis=-1, keepdims=True)
    return to_bytes(n * 0.5 + 0.5)


def to_bytes(image):
    """Floats in [0, 1] to uint8, rounded to nearest."""
    return numpy.clip(numpy.rint(numpy.asarray(image) * 255.0), 0, 255).astype(numpy.uint8)
