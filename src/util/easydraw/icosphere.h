#pragma once

#include <glm/vec3.hpp>

struct ShapeLists;

// The subdivision depth of every sphere drawn: 20 x 4^3 = 1280 triangles.
inline constexpr int kIcosphereDepth = 3;

// Splits the triangle of unit vectors p1, p2, p3 depth times, pushing the midpoints out to the unit
// sphere, and appends the resulting triangles scaled to the radius, each in the order p3, p2, p1.
// The texture wraps five times around and five times from pole to pole; a triangle across the seam
// takes its u values onto the side of its first vertex.
void subdivide_icosphere_triangle(ShapeLists& lists, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                                  int depth, float radius);
// Fills the lists with the icosahedron's 20 faces subdivided depth times.
void build_icosphere(ShapeLists& lists, float radius, int depth);
// Draws a sphere centred on the origin as GL_TRIANGLES; the last sphere made is drawn again while
// the radius stays the same.
void draw_icosphere(float radius);
