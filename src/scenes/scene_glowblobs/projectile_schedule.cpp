/*
 * Builds a fixed list of launches and fixes each shot's flight line when it launches. The schedule
 * is appended in beat order; each record holds only a shooter index and a beat until
 * LaunchProjectile fills in its origin, direction and side from the shooter's pose. The per-frame
 * update calls LaunchProjectile when a record's beat first arrives, and again after the beat has
 * been moved back before it.
 */
#include "scenes/scene_glowblobs/projectile_schedule.h"

#include <glm/gtc/quaternion.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/matrix_decompose.hpp>

namespace glowblobs {

namespace {

void Add(std::vector<ProjectileRecord>& projectiles, uint64_t shooter, double beat) {
    ProjectileRecord& record = projectiles.emplace_back();
    record.shooter = shooter;
    record.launch_beat = beat;
}

}  // namespace

void BuildProjectileSchedule(std::vector<ProjectileRecord>& projectiles) {
    // Every beat is a multiple of 0.125, so the sums stay exact.
    uint64_t shooter = 0;
    // Twelve shots at beats 96 through 98.75, with the shooter cycling 0, 1, 2.
    for (double beat = 96.0; beat < 99.0; beat += 0.25) {
        Add(projectiles, shooter, beat);
        shooter = (shooter + 1) % 3;
    }
    // Beats 100 through 162 inclusive: 63 beats with 3 shots each, 189 shots, the red shooter
    // chosen by the beat modulo 3.
    for (int beat = 100; beat <= 162; ++beat) {
        const uint64_t red = static_cast<uint64_t>(beat - 100) % 3;
        for (const double step : {0.0, 0.25, 0.5}) Add(projectiles, red, beat + step);
    }
    // Four shots from red shooter 1, at 163.5, 163.625, 163.75 and 163.875.
    for (double beat = 163.5; beat < 164.0; beat += 0.125) Add(projectiles, 1, beat);
    // Beats 292 to 344 in steps of 4: 14 volleys of 3 shots from the blue saucer, 42 shots.
    // Together with the volleys above, that makes 12 + 189 + 4 + 42 = 247.
    for (int beat = 292; beat < 348; beat += 4) {
        for (const double step : {0.0, 0.25, 0.5}) Add(projectiles, kBlueShooter, beat + step);
    }
}

void LaunchProjectile(ProjectileRecord& record, const glm::mat4& saucer_transform) {
    glm::vec3 scale;
    glm::quat rotation;
    glm::vec3 translation;
    glm::vec3 skew;
    glm::vec4 perspective;
    if (!glm::decompose(saucer_transform, scale, rotation, translation, skew, perspective)) {
        // A pose that cannot be taken apart (a NaN track, say) still gives a line: its position,
        // unturned.
        translation = glm::vec3(saucer_transform[3]);
        rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    // Only rotation and translation are used, so the saucer's scale changes neither the half-unit
    // drop nor the length of the direction.
    record.origin = translation + rotation * glm::vec3(0.0f, -0.5f, 0.0f);
    record.direction = rotation * glm::vec3(-1.0f, 0.0f, 0.0f);
    record.side = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    record.launched = true;
}

}  // namespace glowblobs
