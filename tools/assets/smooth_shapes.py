"""Smooth-shaded solids for the cartoon models: surfaces of revolution, swept tubes, tori and boxes.

Each shape is a grid of points whose vertex normals average the faces around them, so round things
read round at a few thousand triangles. A sharp edge is where two grids meet: a cylinder's side and
its caps are separate grids. Shapes are built in a local frame and placed with a 4 x 4 matrix
(`SmoothMesh.transformed`), non-uniform scales included: normals follow the inverse transpose.
"""
import math

import numpy


def translate(x, y, z):
    m = numpy.eye(4)
    m[:3, 3] = (x, y, z)
    return m


def scale(x, y=None, z=None):
    return numpy.diag([x, x if y is None else y, x if z is None else z, 1.0])


def rotate(axis, degrees):
    """A turn about the x, y or z axis (right-handed, counter-clockwise seen from the axis's tip)."""
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    i, j = {"x": (1, 2), "y": (2, 0), "z": (0, 1)}[axis]
    m = numpy.eye(4)
    m[i, i], m[i, j], m[j, i], m[j, j] = c, -s, s, c
    return m


def compose(*matrices):
    """The product of the matrices, the first applied last (as written: compose(T, R) turns, then moves)."""
    result = numpy.eye(4)
    for m in matrices:
        result = result @ m
    return result


class SmoothMesh:
    def __init__(self):
        self.positions = numpy.zeros((0, 3))
        self.normals = numpy.zeros((0, 3))
        self.uvs = numpy.zeros((0, 2))
        self.indices = numpy.zeros((0, 3), dtype=numpy.int64)

    def __len__(self):
        return len(self.indices)

    def add_grid(self, points, wrap):
        """A quad grid points[row][column]; with `wrap` the last column joins the first. Rows run down
        the outside of the surface as columns run counter-clockwise seen from outside, so
        (row, column) -> (row + 1, column) -> (row, column + 1) faces outwards."""
        points = numpy.asarray(points, dtype=numpy.float64)
        rows, columns = points.shape[:2]
        spans = columns if wrap else columns - 1
        normals = numpy.zeros_like(points)
        for i in range(rows - 1):
            for j in range(spans):
                k = (j + 1) % columns
                # The quad's direction from its diagonals weighs both triangles alike, and every quad
                # counts the same whatever its size, so a corner sees its neighbours symmetrically.
                n = numpy.cross(points[i + 1, k] - points[i, j], points[i, k] - points[i + 1, j])
                length = numpy.linalg.norm(n)
                if length > 1e-12:
                    n = n / length
                for q in ((i, j), (i + 1, j), (i + 1, k), (i, k)):
                    normals[q] += n
        # A row that collapses to one point (a pole) shares one normal.
        for i in range(rows):
            if numpy.ptp(points[i], axis=0).max() < 1e-9:
                normals[i] = normals[i].sum(axis=0)
        lengths = numpy.linalg.norm(normals, axis=-1, keepdims=True)
        if numpy.any(lengths < 1e-12):
            raise ValueError("a grid point touches no face with an area")
        normals /= lengths
        # The seam column is written twice so texture space does not wrap backwards across it.
        out_columns = columns + 1 if wrap else columns
        order = [j % columns for j in range(out_columns)]
        base = len(self.positions)
        grid_positions = points[:, order].reshape(-1, 3)
        grid_normals = normals[:, order].reshape(-1, 3)
        u = numpy.arange(out_columns) / max(out_columns - 1, 1)
        v = numpy.arange(rows) / max(rows - 1, 1)
        grid_uvs = numpy.stack(numpy.meshgrid(u, v), axis=-1).reshape(-1, 2)
        triangles = []
        for i in range(rows - 1):
            for j in range(out_columns - 1):
                a, b = base + i * out_columns + j, base + (i + 1) * out_columns + j
                c, d = b + 1, a + 1
                for tri in ((a, b, c), (a, c, d)):
                    if len({tuple(grid_positions[t - base]) for t in tri}) == 3:
                        triangles.append(tri)
        self.positions = numpy.vstack([self.positions, grid_positions])
        self.normals = numpy.vstack([self.normals, grid_normals])
        self.uvs = numpy.vstack([self.uvs, grid_uvs])
        self.indices = numpy.vstack([self.indices, numpy.array(triangles, dtype=numpy.int64).reshape(-1, 3)])
        return self

    def extend(self, other):
        base = len(self.positions)
        self.positions = numpy.vstack([self.positions, other.positions])
        self.normals = numpy.vstack([self.normals, other.normals])
        self.uvs = numpy.vstack([self.uvs, other.uvs])
        self.indices = numpy.vstack([self.indices, other.indices + base])
        return self

    def transformed(self, matrix):
        matrix = numpy.asarray(matrix, dtype=numpy.float64)
        copy = SmoothMesh()
        copy.positions = self.positions @ matrix[:3, :3].T + matrix[:3, 3]
        normals = self.normals @ numpy.linalg.inv(matrix[:3, :3])
        copy.normals = normals / numpy.linalg.norm(normals, axis=1, keepdims=True)
        copy.uvs = self.uvs.copy()
        copy.indices = self.indices.copy()
        if numpy.linalg.det(matrix[:3, :3]) < 0:
            copy.indices = copy.indices[:, ::-1]
        return copy

    def attributes(self):
        """The glTF attributes and the triangle list."""
        return ({"POSITION": self.positions, "NORMAL": self.normals, "TEXCOORD_0": self.uvs},
                self.indices.reshape(-1))


def _ring(radius, height, segments, start, end):
    count = segments if end is None else segments + 1
    span = 2 * math.pi if end is None else end - start
    angles = start + span * numpy.arange(count) / segments
    # Counter-clockwise seen from outside means clockwise seen from above (+y) for a wall around y.
    return numpy.stack([radius * numpy.cos(angles), numpy.full(count, height), -radius * numpy.sin(angles)], axis=-1)


def lathe(strips, segments, start=0.0, end=None):
    """A surface of revolution about +y. `strips` are profiles of (radius, height) from the top down;
    each strip is smooth and strips meet at sharp edges. Without `end` it goes all the way round;
    with it, from angle `start` to `end` (radians, counter-clockwise seen from above, from +x towards -z)."""
    mesh = SmoothMesh()
    for profile in strips:
        mesh.add_grid([_ring(r, h, segments, start, end) for r, h in profile], wrap=end is None)
    return mesh


def ellipsoid(radii, rings=12, segments=24):
    """An ellipsoid centred on the origin with the given radii along x, y and z."""
    profile = [(math.sin(math.pi * k / rings), math.cos(math.pi * k / rings)) for k in range(rings + 1)]
    profile[0], profile[-1] = (0.0, 1.0), (0.0, -1.0)
    return lathe([profile], segments).transformed(scale(*radii))


def sphere(radius, rings=12, segments=24):
    return ellipsoid((radius, radius, radius), rings, segments)


def cylinder(radius, bottom, top, segments=24, top_radius=None):
    """A closed cylinder (or cone frustum) about +y from height `bottom` to `top`."""
    upper = radius if top_radius is None else top_radius
    strips = [[(0.0, top), (upper, top)], [(upper, top), (radius, bottom)], [(radius, bottom), (0.0, bottom)]]
    if upper == 0:
        strips = strips[1:]
    return lathe(strips, segments)


def box(low, high):
    """An axis-aligned box with sharp edges."""
    (x0, y0, z0), (x1, y1, z1) = low, high
    mesh = SmoothMesh()
    # Each face: its two rows (second row further along the face's "down"), columns anticlockwise from outside.
    faces = [
        [[(x0, y1, z1), (x1, y1, z1)], [(x0, y0, z1), (x1, y0, z1)]],  # +z
        [[(x1, y1, z0), (x0, y1, z0)], [(x1, y0, z0), (x0, y0, z0)]],  # -z
        [[(x1, y1, z1), (x1, y1, z0)], [(x1, y0, z1), (x1, y0, z0)]],  # +x
        [[(x0, y1, z0), (x0, y1, z1)], [(x0, y0, z0), (x0, y0, z1)]],  # -x
        [[(x0, y1, z0), (x1, y1, z0)], [(x0, y1, z1), (x1, y1, z1)]],  # +y
        [[(x0, y0, z1), (x1, y0, z1)], [(x0, y0, z0), (x1, y0, z0)]],  # -y
    ]
    for face in faces:
        mesh.add_grid(face, wrap=False)
    return mesh


def torus(major, minor, segments=32, sides=12, wave=None):
    """A ring about +y; `wave(angle)` (optional) lifts the ring along y as it goes round."""
    grid = []
    for k in range(sides + 1):
        phi = math.pi / 2 - 2 * math.pi * k / sides  # from the top, over the outside, down and back
        row = []
        for j in range(segments):
            theta = 2 * math.pi * j / segments
            r = major + minor * math.cos(phi)
            lift = wave(theta) if wave else 0.0
            row.append((r * math.cos(theta), minor * math.sin(phi) + lift, -r * math.sin(theta)))
        grid.append(row)
    grid[-1] = grid[0]
    return SmoothMesh().add_grid(grid, wrap=True)


def tube(path, radii, sides=16, cap_rings=4):
    """A tube swept along the points of `path` with a radius per point, closed by round ends."""
    path = [numpy.asarray(p, dtype=numpy.float64) for p in path]
    tangents = []
    for k in range(len(path)):
        d = path[min(k + 1, len(path) - 1)] - path[max(k - 1, 0)]
        tangents.append(d / numpy.linalg.norm(d))
    helper = numpy.array([0.0, 1.0, 0.0]) if abs(tangents[0][1]) < 0.9 else numpy.array([1.0, 0.0, 0.0])
    normal = numpy.cross(tangents[0], helper)
    normal /= numpy.linalg.norm(normal)
    frames = []
    for t in tangents:
        # Parallel transport keeps the ring from twisting along the path.
        normal = normal - t * numpy.dot(normal, t)
        normal /= numpy.linalg.norm(normal)
        frames.append((normal, numpy.cross(t, normal)))
    rings = []

    def ring(centre, radius, frame):
        n, b = frame
        angles = 2 * math.pi * numpy.arange(sides) / sides
        return [centre + radius * (math.cos(a) * n + math.sin(a) * b) for a in angles]

    for k in range(1, cap_rings + 1):
        a = math.pi / 2 * (1 - k / (cap_rings + 1))
        rings.append(ring(path[0] - tangents[0] * radii[0] * math.sin(a), radii[0] * math.cos(a), frames[0]))
    rings.insert(0, [path[0] - tangents[0] * radii[0]] * sides)
    for p, r, frame in zip(path, radii, frames):
        rings.append(ring(p, r, frame))
    for k in range(1, cap_rings + 1):
        a = math.pi / 2 * k / (cap_rings + 1)
        rings.append(ring(path[-1] + tangents[-1] * radii[-1] * math.sin(a), radii[-1] * math.cos(a), frames[-1]))
    rings.append([path[-1] + tangents[-1] * radii[-1]] * sides)
    # Rings run from the start to the end; the columns must turn anticlockwise seen from outside.
    return SmoothMesh().add_grid([r[::-1] for r in rings], wrap=True)
