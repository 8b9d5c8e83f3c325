#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace glowblobs {

// Shooters 0 to 2 are the red saucers, 3 the blue one.
inline constexpr uint64_t kBlueShooter = 3;

struct ProjectileRecord {
    uint64_t shooter = 0;
    double launch_beat = 0.0;
    bool launched = false;
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f};
    glm::vec3 side{0.0f};
};

// Appends the fixed volleys of the stage, in launch order: 247 shots.
void BuildProjectileSchedule(std::vector<ProjectileRecord>& projectiles);

// Fixes the shot's line from the saucer's pose: half a unit below its centre, along its -x axis,
// twins spread along its z axis.
void LaunchProjectile(ProjectileRecord& record, const glm::mat4& saucer_transform);

}  // namespace glowblobs
