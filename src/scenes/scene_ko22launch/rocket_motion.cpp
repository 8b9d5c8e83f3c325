/*
 * Turns launch and separation track values into node transforms, each a translation applied on the
 * right of a stored base.
 */
#include "scenes/scene_ko22launch/rocket_motion.h"

#include <cmath>

#include <glm/ext/matrix_transform.hpp>
#include <glm/vec3.hpp>

namespace ko22launch {

bool flames_lit(float launch) { return launch > kFlamesOnAbove; }

// Launch 2 gives 2^2.5, about 5.66; zero or below gives 0.
float lift_height(float launch) { return launch > 0.0f ? std::pow(launch, 2.5f) : 0.0f; }

glm::mat4 launched_rocket(const glm::mat4& base, float launch) {
    return glm::translate(base, glm::vec3(0.0f, 0.0f, lift_height(launch)));
}

glm::mat4 separated_stage6(const glm::mat4& base, float separation) {
    return glm::translate(base, glm::vec3(0.0f, separation, -separation));
}

glm::mat4 separated_stage8(const glm::mat4& base, float separation) {
    return glm::translate(base, glm::vec3(0.0f, -10.0f * separation, -10.0f * separation));
}

}  // namespace ko22launch
