"""Boxes, beams and plates for the low-poly models, added to a `low_poly_mesh.Mesh`.

Every face is textured by projection (`Mesh.add_planar_polygon`), `scale` model units to one
texture repeat, so tiling materials line up across neighbouring faces of the same plane.
"""
import numpy

from assets.low_poly_mesh import _normalised

_UP = numpy.array([0.0, 1.0, 0.0])


def _u_axis(normal):
    """A texture direction across a face: horizontal on walls, along x on floors and ceilings."""
    across = numpy.cross(_UP, normal)
    if numpy.linalg.norm(across) < 1e-6:
        return numpy.array([1.0, 0.0, 0.0])
    return across


def prism(mesh, bottom, top, scale=1.0, caps=(True, True)):
    """A prism between two parallel convex outlines of the same number of corners (`top[i]` above
    `bottom[i]`), its sides facing away from the centre, caps at either end."""
    bottom = [numpy.asarray(p, dtype=numpy.float64) for p in bottom]
    top = [numpy.asarray(p, dtype=numpy.float64) for p in top]
    centre = (sum(bottom) + sum(top)) / (2 * len(bottom))
    for i in range(len(bottom)):
        j = (i + 1) % len(bottom)
        quad = [bottom[i], bottom[j], top[j], top[i]]
        normal = numpy.cross(quad[1] - quad[0], quad[3] - quad[0])
        if numpy.dot(normal, (quad[0] + quad[2]) / 2 - centre) < 0:
            normal = -normal
        mesh.add_planar_polygon(quad, normal, _u_axis(_normalised(normal)), scale)
    ends = [(bottom, top), (top, bottom)]
    for (face, other), wanted in zip(ends, caps):
        if not wanted:
            continue
        normal = numpy.cross(face[1] - face[0], face[2] - face[0])
        if numpy.dot(normal, face[0] - other[0]) < 0:
            normal = -normal
        mesh.add_planar_polygon(face, normal, _u_axis(_normalised(normal)), scale)


def box(mesh, low, high, scale=1.0, bottom=True):
    """An axis-aligned box from corner `low` to corner `high`; without `bottom` its floor is left open."""
    (x0, y0, z0), (x1, y1, z1) = low, high
    outline = [(x0, z0), (x1, z0), (x1, z1), (x0, z1)]
    prism(mesh, [(x, y0, z) for x, z in outline], [(x, y1, z) for x, z in outline], scale, caps=(bottom, True))


def beam(mesh, a, b, width, depth=None, side=None, scale=1.0):
    """A beam of rectangular section (width x depth) from point a to point b; `side` is the direction
    the width lies along (default: horizontal, or x for a vertical beam)."""
    a = numpy.asarray(a, dtype=numpy.float64)
    b = numpy.asarray(b, dtype=numpy.float64)
    depth = width if depth is None else depth
    axis = _normalised(b - a)
    if side is None:
        side = numpy.cross(_UP, axis)
        if numpy.linalg.norm(side) < 1e-6:
            side = numpy.array([1.0, 0.0, 0.0])
    e1 = _normalised(numpy.asarray(side, dtype=numpy.float64) - axis * numpy.dot(axis, side))
    e2 = numpy.cross(axis, e1)
    corners = [(-1, -1), (1, -1), (1, 1), (-1, 1)]
    outline = [e1 * sx * width / 2 + e2 * sy * depth / 2 for sx, sy in corners]
    prism(mesh, [a + p for p in outline], [b + p for p in outline], scale)


def plate(mesh, corners, thickness, scale=1.0):
    """A flat slab: the convex outline `corners` (in order) extruded by `thickness` along its normal."""
    corners = [numpy.asarray(p, dtype=numpy.float64) for p in corners]
    normal = _normalised(numpy.cross(corners[1] - corners[0], corners[2] - corners[0]))
    prism(mesh, [p - normal * thickness / 2 for p in corners], [p + normal * thickness / 2 for p in corners], scale)
