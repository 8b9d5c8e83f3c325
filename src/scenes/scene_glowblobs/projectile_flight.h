#pragma once

#include <array>
#include <vector>

#include <glm/mat4x4.hpp>

#include "scenes/scene_glowblobs/projectile_schedule.h"

namespace glowblobs {

// The flight tracks, read afresh every frame so that a change moves every shot in flight.
struct ProjectileFlight {
    float speed = 35.0f;
    float cutoff = 32.0f;
    float offset = 4.5f;
    float twins = 1.0f;
    float twin_scale = 1.0f;
};

// The saucers' transforms of the current frame: a shot takes its line from them when it leaves.
struct SaucerPoses {
    glm::mat4 blue{1.0f};
    std::array<glm::mat4, 3> red{glm::mat4(1.0f), glm::mat4(1.0f), glm::mat4(1.0f)};
};

// Launches the shots whose beat has come, returns to pending those the music moved back before,
// and rebuilds both instance lists with one transform per shot in flight (two as twins).
void UpdateProjectiles(std::vector<ProjectileRecord>& projectiles, double beat, const ProjectileFlight& flight,
                       const SaucerPoses& saucers, std::vector<glm::mat4>& blue_shots,
                       std::vector<glm::mat4>& red_shots);

}  // namespace glowblobs
