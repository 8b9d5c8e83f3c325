#pragma once

#include <array>
#include <vector>

#include <GL/glew.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace glowblobs {

// The three blobs in drawing order; blob i glows with key record i of the first note track.
std::array<glm::mat4, 3> GlowBlobTransforms();
std::array<glm::vec4, 3> GlowBlobColors();

// Each blob's colour times its key's current value. Throws std::out_of_range with fewer than three.
std::array<glm::vec3, 3> GlowBlobEmissions(const std::vector<float>& note_values);

struct BlendFactors {
    GLenum source;
    GLenum destination;
};
// "gblbBlendMode" truncated: 0 adds, 1 blends by alpha, anything else adds at full strength.
BlendFactors GlowBlobBlendFactors(float blend_mode);

}  // namespace glowblobs
