#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "scenes/scene_track_defaults.h"

namespace lwballs {

inline constexpr size_t kBallGridTrackCount = 27;

// The scene's own tracks with their defaults, in registration order.
const std::array<TrackDefault, kBallGridTrackCount>& ball_grid_tracks();

// One frame's track values; the vectors hold the x, y and z tracks of a kind.
struct BallGridSettings {
    // Offset of the first ball.
    glm::vec3 position{0.0f};
    // Balls along each axis; a fraction counts as one step more.
    glm::vec3 count{0.0f};
    // Spacing factor.
    glm::vec3 distance{0.0f};
    // Exponent of the index in the spacing: 1 spaces evenly.
    glm::vec3 distance_power{0.0f};
    // Scale of the ball at index 0.
    glm::vec3 size{0.0f};
    // Scale growth per index, on every axis: (size_mul - 1) x 0.01.
    float size_mul = 0.0f;
    glm::vec3 colour1_hsl{0.0f};
    float colour1_alpha = 0.0f;
    glm::vec3 colour2_hsl{0.0f};
    float colour2_alpha = 0.0f;
    // Twist per step about x, y and z, in tenths of a radian.
    glm::vec3 twist{0.0f};
};

// The frame's settings, each track read once through track (name to value).
BallGridSettings read_ball_grid_settings(const std::function<float(const std::string&)>& track);

// Appends one transform and one base colour per ball: x outermost, z innermost. The twist turns
// one running rotation further at every step of every loop, so a twisted grid winds into a
// spiral. A ball whose offset is not finite (index 0 under a negative exponent sits at infinity)
// is left out, the rotation still turning for it. At most max_steps balls are considered: absurd
// count tracks cannot hang the frame.
void append_ball_grid(const BallGridSettings& settings, size_t max_steps, std::vector<glm::mat4>& transforms,
                      std::vector<glm::vec4>& colours);

}  // namespace lwballs
