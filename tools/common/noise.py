"""Lattice noise on numpy arrays for the image generators: deterministic for a seed, and periodic
where asked, so that textures tile and cube faces meet without seams. The lattice values come from
random tables (table look-ups are far cheaper in numpy than hashing every corner)."""
import numpy as np


def _quintic(t):
    return t * t * t * (t * (t * np.float32(6.0) - np.float32(15.0)) + np.float32(10.0))


class LatticeTable3:
    """A periodic 3D table of uniform random values in [0, 1), SIZE cells a side (a power of two)."""

    def __init__(self, seed, size=64):
        self.size = size
        self.values = np.random.default_rng(seed).random(size ** 3, dtype=np.float32)

    def index(self, ix, iy, iz):
        mask = self.size - 1
        return (ix & mask) + (iy & mask) * self.size + (iz & mask) * (self.size * self.size)

    def at(self, ix, iy, iz):
        return self.values[self.index(ix, iy, iz)]


def value3(table, x, y, z):
    """Smooth 3D value noise in [-1, 1], periodic with the table's size."""
    xf, yf, zf = np.floor(x), np.floor(y), np.floor(z)
    u, v, w = _quintic((x - xf).astype(np.float32)), _quintic((y - yf).astype(np.float32)), _quintic(
        (z - zf).astype(np.float32))
    xi, yi, zi = xf.astype(np.int32), yf.astype(np.int32), zf.astype(np.int32)
    c = [table.at(xi + dx, yi + dy, zi + dz) for dz in (0, 1) for dy in (0, 1) for dx in (0, 1)]
    a = c[0] + (c[1] - c[0]) * u
    b = c[2] + (c[3] - c[2]) * u
    d = c[4] + (c[5] - c[4]) * u
    e = c[6] + (c[7] - c[6]) * u
    f = a + (b - a) * v
    g = d + (e - d) * v
    return (f + (g - f) * w) * np.float32(2.0) - np.float32(1.0)


def fbm3(table, x, y, z, octaves, lacunarity=2.0, gain=0.5):
    """Fractal sum of value3 octaves in roughly [-1, 1]; each octave is shifted so that the table's
    period never lines up from one octave to the next."""
    total = np.zeros(np.shape(x), dtype=np.float32)
    amplitude, frequency, norm = 1.0, 1.0, 0.0
    for octave in range(octaves):
        shift = np.float32(17.31 * (octave + 1))
        total += np.float32(amplitude) * value3(table, x * np.float32(frequency) + shift,
                                                y * np.float32(frequency) - shift,
                                                z * np.float32(frequency) + np.float32(0.5) * shift)
        norm += amplitude
        amplitude *= gain
        frequency *= lacunarity
    return total / np.float32(norm)


def value2_periodic(seed, x, y, period_x, period_y):
    """Smooth 2D value noise in [-1, 1] that repeats every period_x along x and period_y along y."""
    table = np.random.default_rng(seed).random((period_y, period_x), dtype=np.float32)
    xf, yf = np.floor(x), np.floor(y)
    u, v = _quintic((x - xf).astype(np.float32)), _quintic((y - yf).astype(np.float32))
    x0, y0 = xf.astype(np.int64) % period_x, yf.astype(np.int64) % period_y
    x1, y1 = (x0 + 1) % period_x, (y0 + 1) % period_y
    a = table[y0, x0] + (table[y0, x1] - table[y0, x0]) * u
    b = table[y1, x0] + (table[y1, x1] - table[y1, x0]) * u
    return (a + (b - a) * v) * np.float32(2.0) - np.float32(1.0)
