#pragma once

#include <cstddef>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace glowblobs {

inline constexpr size_t kCubeFormationSide = 8;
inline constexpr size_t kCubeFormationCount = kCubeFormationSide * kCubeFormationSide * kCubeFormationSide;

// The track values of one frame, as the tracks hold them.
struct CubeFormationTracks {
    float dist = 0.0f;
    float x_dist = 0.0f;
    float y_dist = 0.0f;
    float z_dist = 0.0f;
    float glow_cubes = 0.0f;
    float explode_casing = 0.0f;
    float explode_main = 0.0f;
};

// Grid indices of cube n; z varies fastest.
glm::ivec3 CubeGridIndices(size_t n);

// The whole block is drawn at half size through its root node.
glm::mat4 CubeFormationRootTransform();

// Rewrites the 512 transforms and emission colours in place: the grid with its gaps, the burst
// outward from the centre with each cube spinning about its own direction, and every fifteenth
// cube glowing with the second note value, stepping on three cubes per whole beat. Ends the run
// when the note data holds fewer than two values.
void UpdateCubeFormationInstances(const CubeFormationTracks& tracks, double beat, const std::vector<float>& note_values,
                                  std::vector<glm::mat4>& transforms, std::vector<glm::vec3>& emission_colors);

}  // namespace glowblobs
