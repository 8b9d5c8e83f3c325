/*
 * Advances the shot schedule to a beat. A record is launched once its beat has come, taking its
 * line from the current saucer pose, and is then placed along that line by its age in beats until
 * the cutoff. Both output lists are rebuilt from scratch on each call: the blue saucer's shots go
 * in one, all red saucers' shots in the other. Moving the beat back before a launch clears the
 * record's launched flag, so it launches again from the pose at that later time.
 */
#include "scenes/scene_glowblobs/projectile_flight.h"

#include <glm/ext/matrix_transform.hpp>

#include "util/log/log.h"

namespace glowblobs {

void UpdateProjectiles(std::vector<ProjectileRecord>& projectiles, double beat, const ProjectileFlight& flight,
                       const SaucerPoses& saucers, std::vector<glm::mat4>& blue_shots,
                       std::vector<glm::mat4>& red_shots) {
    blue_shots.clear();
    red_shots.clear();
    const glm::mat4 identity(1.0f);
    for (ProjectileRecord& record : projectiles) {
        if (beat < record.launch_beat) {
            // A shot the music was moved back before waits for its beat again and is not drawn
            // with a negative age meanwhile.
            if (record.launched) {
                LogVerbose("Unlaunched projectile at {}", record.launch_beat);
                record.launched = false;
            }
            continue;
        }
        if (!record.launched) {
            // The at() lookup throws std::out_of_range for a shooter above 3.
            LaunchProjectile(record, record.shooter == kBlueShooter ? saucers.blue : saucers.red.at(record.shooter));
        }
        const float age = static_cast<float>(beat - record.launch_beat);
        // Written as a negated less-than so that a NaN cutoff drops the shot too; an age equal to
        // the cutoff is not drawn.
        if (!(age < flight.cutoff)) continue;
        std::vector<glm::mat4>& shots = record.shooter == kBlueShooter ? blue_shots : red_shots;
        // With offset 4.5, speed 35 and age 0.5, the centre lies 22 units along the direction from
        // the origin.
        const glm::vec3 centre = record.origin + record.direction * (flight.offset + flight.speed * age);
        // Above 0.5, two copies are drawn, mirrored about the centre along the side vector at
        // twin_scale.
        if (flight.twins > 0.5f) {
            shots.push_back(glm::translate(identity, centre + flight.twin_scale * record.side));
            shots.push_back(glm::translate(identity, centre - flight.twin_scale * record.side));
        } else {
            shots.push_back(glm::translate(identity, centre));
        }
    }
}

}  // namespace glowblobs
