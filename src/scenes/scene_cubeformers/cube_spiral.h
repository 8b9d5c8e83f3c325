#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace cubeformers {

inline constexpr size_t kSpiralCubeCount = 4096;

// The spiral's track values of one frame, as the tracks hold them.
struct SpiralTracks {
    // Degrees per cube about z.
    float angle = 0.0f;
    float radius = 0.0f;
    // Step per cube along z.
    float z_dist = 0.0f;
    float rot_mult = 0.0f;
    // Extra tumble of every cube, in tens of degrees.
    float rot_offset = 0.0f;
};

SpiralTracks read_spiral_tracks(const std::function<float(const std::string&)>& track);

// Rewrites the 4096 transforms and emission colours in place: cube i turned i x angle about z at
// the radius (pushed out by the first note), i steps along z, tumbling with the beat and the
// first note. Every fifteenth cube flashes with the second note, the pattern moving on by one cube
// per whole beat. The lists must hold kSpiralCubeCount entries each.
void write_spiral_cubes(const SpiralTracks& tracks, float beat, float note0, float note1,
                        std::vector<glm::mat4>& transforms, std::vector<glm::vec3>& emission_colors);

}  // namespace cubeformers
