#pragma once

#include <cstddef>
#include <vector>

#include <glm/mat4x4.hpp>

namespace glowshapes {

// A square frame: two triangles per side, left, bottom, right, top.
inline constexpr size_t kFrameVertices = 24;
// The frame's band, then per side an outer and an inner wall reaching back along z.
inline constexpr size_t kTubeVertices = 72;

// Appends a flat square frame in the plane z = 0 (outer half side size, border width border),
// each vertex (x, y, z) transformed by m.
void append_frame(std::vector<float>& positions, const glm::mat4& m, float size, float border);

// Appends the frame's band with walls from z = 0 back to z = -length, the whole tube moved forward
// by length: its band lies at z = length and its walls end at z = 0.
void append_tube(std::vector<float>& positions, float size, float border, float length);

}  // namespace glowshapes
