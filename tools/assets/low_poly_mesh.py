"""Flat-shaded triangle meshes for low-poly models: every triangle has its own three vertices, its face
normal and a tangent along +u.

Texture space follows glTF: u to the right, v down the image, so the bitangent cross(N, T) points up the
image (towards -v). Every face must map its texture without mirroring, since the engine's loader keeps
only the tangent's direction and drops the handedness sign; `Mesh.add_triangle` refuses a mirrored face.
"""
import math

import numpy


def _normalised(v):
    v = numpy.asarray(v, dtype=numpy.float64)
    return v / numpy.linalg.norm(v)


class Mesh:
    def __init__(self):
        self._positions = []
        self._uvs = []
        self._normals = []
        self._tangents = []

    def __len__(self):
        return len(self._positions) // 3

    def add_triangle(self, points, uvs, outward):
        """A triangle facing the side of `outward`; its winding is chosen to face it (counter-clockwise)."""
        p = [numpy.asarray(q, dtype=numpy.float64) for q in points]
        t = [numpy.asarray(q, dtype=numpy.float64) for q in uvs]
        normal = numpy.cross(p[1] - p[0], p[2] - p[0])
        area = numpy.linalg.norm(normal)
        if area < 1e-12:
            raise ValueError(f"degenerate triangle {points}")
        if numpy.dot(normal, outward) < 0:
            p[1], p[2] = p[2], p[1]
            t[1], t[2] = t[2], t[1]
            normal = -normal
        normal /= area
        e1, e2 = p[1] - p[0], p[2] - p[0]
        d1, d2 = t[1] - t[0], t[2] - t[0]
        det = d1[0] * d2[1] - d2[0] * d1[1]
        if abs(det) < 1e-12:
            raise ValueError(f"triangle {points} has no texture area")
        along_u = (e1 * d2[1] - e2 * d1[1]) / det
        along_v = (e2 * d1[0] - e1 * d2[0]) / det
        tangent = _normalised(along_u - normal * numpy.dot(normal, along_u))
        if numpy.dot(numpy.cross(normal, tangent), along_v) > 0:
            raise ValueError(f"triangle {points} maps its texture mirrored")
        for k in range(3):
            self._positions.append(p[k])
            self._uvs.append(t[k])
            self._normals.append(normal)
            self._tangents.append(numpy.append(tangent, 1.0))

    def add_quad(self, points, uvs, outward):
        """Two triangles a-b-c and a-c-d of a planar (or nearly planar) quad a, b, c, d given in order."""
        self.add_triangle((points[0], points[1], points[2]), (uvs[0], uvs[1], uvs[2]), outward)
        self.add_triangle((points[0], points[2], points[3]), (uvs[0], uvs[2], uvs[3]), outward)

    def add_planar_polygon(self, points, normal, u_axis, scale, offset=(0.0, 0.0)):
        """A convex polygon facing `normal`, textured by projection: u along `u_axis`, v along
        cross(u_axis, normal), both divided by `scale`."""
        normal = _normalised(normal)
        u_axis = _normalised(numpy.asarray(u_axis) - normal * numpy.dot(normal, u_axis))
        v_axis = numpy.cross(u_axis, normal)
        uvs = [(numpy.dot(p, u_axis) / scale + offset[0], numpy.dot(p, v_axis) / scale + offset[1]) for p in points]
        for k in range(1, len(points) - 1):
            self.add_triangle((points[0], points[k], points[k + 1]), (uvs[0], uvs[k], uvs[k + 1]), normal)

    def add_lathe(self, profile, segments, origin=(0, 0, 0), axis=(0, 1, 0), side=(1, 0, 0),
                  u_per_segment=None, v_range=(0.0, 1.0), start_angle=0.0):
        """A surface of revolution of a profile of (radius, height) points, given from the top (largest
        height along `axis`) down; a point of radius 0 closes the surface there.

        u runs around the axis (`u_per_segment` per segment, default 1/segments), v along the profile from
        v_range[0] at the first point to v_range[1] at the last, in proportion to the profile's length.
        """
        origin = numpy.asarray(origin, dtype=numpy.float64)
        axis = _normalised(axis)
        e1 = _normalised(numpy.asarray(side) - axis * numpy.dot(axis, side))
        e2 = numpy.cross(axis, e1)
        du = 1.0 / segments if u_per_segment is None else u_per_segment
        lengths = [0.0]
        for (r0, h0), (r1, h1) in zip(profile, profile[1:]):
            lengths.append(lengths[-1] + math.hypot(r1 - r0, h1 - h0))
        vs = [v_range[0] + (v_range[1] - v_range[0]) * s / lengths[-1] for s in lengths]

        def point(k, i):
            r, h = profile[k]
            angle = start_angle - 2.0 * math.pi * i / segments
            return origin + axis * h + r * (math.cos(angle) * e1 - math.sin(angle) * e2)

        for k in range(len(profile) - 1):
            (r0, h0), (r1, h1) = profile[k], profile[k + 1]
            for i in range(segments):
                angle = start_angle - 2.0 * math.pi * (i + 0.5) / segments
                radial = math.cos(angle) * e1 - math.sin(angle) * e2
                # Perpendicular to the profile's direction (dr, dh), pointing away from the axis side.
                outward = radial * (h0 - h1) + axis * (r1 - r0)
                a, b = point(k, i), point(k, i + 1)
                c, d = point(k + 1, i + 1), point(k + 1, i)
                ua, ub = i * du, (i + 1) * du
                if r0 == 0:
                    self.add_triangle((a, c, d), (((ua + ub) / 2, vs[k]), (ub, vs[k + 1]), (ua, vs[k + 1])), outward)
                elif r1 == 0:
                    self.add_triangle((a, b, c), ((ua, vs[k]), (ub, vs[k]), ((ua + ub) / 2, vs[k + 1])), outward)
                else:
                    self.add_quad((a, b, c, d), ((ua, vs[k]), (ub, vs[k]), (ub, vs[k + 1]), (ua, vs[k + 1])), outward)

    def transformed(self, scale):
        """A copy with every position multiplied by `scale` (normals and tangents stay)."""
        copy = Mesh()
        copy._positions = [p * scale for p in self._positions]
        copy._uvs = list(self._uvs)
        copy._normals = list(self._normals)
        copy._tangents = list(self._tangents)
        return copy

    def attributes(self, tangents=True):
        """The glTF attributes and the index list (0, 1, 2, ...) of the triangles."""
        result = {
            "POSITION": numpy.array(self._positions),
            "NORMAL": numpy.array(self._normals),
            "TEXCOORD_0": numpy.array(self._uvs),
        }
        if tangents:
            result["TANGENT"] = numpy.array(self._tangents)
        return result, numpy.arange(len(self._positions))
