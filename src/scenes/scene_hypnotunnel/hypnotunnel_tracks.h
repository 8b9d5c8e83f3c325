#pragma once

#include <array>
#include <functional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "scenes/scene_track_defaults.h"

namespace hypnotunnel {

// What the tunnel's program is fed each frame, in the units it works in.
struct HypnoUniforms {
    float time = 0.0f;
    float num_rings = 0.0f;
    // The three spiral arms' weights, then how far the spirals wind.
    glm::vec4 spirality{0.0f};
    float ring_strength = 0.0f;
    float glow_strength = 0.0f;
    // Two ring shapes and the mix between them.
    glm::vec3 shapes{0.0f};
    glm::vec3 col_start{0.0f};
    glm::vec3 col_end{0.0f};
    float col_mix = 0.0f;
    float ring_radius = 0.0f;
    float ring_distance = 0.0f;
    glm::vec2 offset{0.0f};
    glm::vec2 scale{0.0f};
    // Radians at the near and the far end of the tunnel.
    glm::vec2 rotate{0.0f};
};

// The scene's own tracks with their defaults, in registration order.
const std::array<TrackDefault, 26>& hypnotunnel_tracks();

// The frame's uniforms, each track read once through track (name to value). Time runs in hundredths,
// glow in thousandths and the rotations in degrees on their tracks.
HypnoUniforms read_hypno_uniforms(const std::function<float(const std::string&)>& track);

}  // namespace hypnotunnel
