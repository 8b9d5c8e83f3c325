#pragma once

#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

class Primitive;

// Simple shapes as plain, non-indexed triangle lists with positions, normals and texture coordinates
// (the plane also with tangents), without a material. Scenes tile textures over them, so the vertex
// order, winding and texture mapping are fixed.

// The rectangle y = 0 centred on the origin, facing +y; the texture repeats r times along each side.
std::shared_ptr<Primitive> create_plane(float width, float depth, float texture_repeat);

// An open tube from start to end; radii are (at start, at end), angle turns the seam about the axis.
// Its triangles wind clockwise seen from outside while its normals point outward.
std::shared_ptr<Primitive> create_cylinder(glm::vec3 start, glm::vec3 end, glm::vec2 radii, int segments, float angle);

// The cube with corners at +-0.5, each face mapped onto the given texture rectangle.
std::shared_ptr<Primitive> create_cube(glm::vec2 texture_min, glm::vec2 texture_max);

// A box of full edge lengths size around center; the texture repeats per axis.
std::shared_ptr<Primitive> create_box(glm::vec3 center, glm::vec3 size, glm::vec3 texture_repeat);

// A sphere from an icosahedron split subdivisions times (60 x 4^subdivisions vertices; none below 1).
// More than kMaxIcosahedronSubdivisions ends the run: the count grows fourfold with each one.
inline constexpr int kMaxIcosahedronSubdivisions = 8;
std::shared_ptr<Primitive> create_icosahedron(float radius, int subdivisions);
