/*
 * The placement steps for the loaded rocket, run by the scene in this order: shrink, centre, then
 * lift and turn.
 */
#include "scenes/scene_ko22launch/rocket_placement.h"

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/constants.hpp>

namespace ko22launch {

namespace {

constexpr float kModelScale = 0.001f;

}  // namespace

glm::mat4 shrink_model_side(const glm::mat4& transform) {
    glm::mat4 shrunk = transform;
    // Only columns 0 to 2 are scaled, so (1, 0, 0, 0) becomes (0.001, 0, 0, 0) while column 3, the
    // translation, stays.
    for (int column = 0; column < 3; ++column) shrunk[column] *= kModelScale;
    return shrunk;
}

glm::mat4 centre_on_box(const glm::mat4& transform, const glm::vec3& min, const glm::vec3& max) {
    return glm::translate(transform, -(min + max) * 0.5f);
}

glm::mat4 stand_on_floor(const glm::mat4& transform, const glm::vec3& root_min) {
    const glm::mat4 lifted = glm::translate(transform, glm::vec3(0.0f, -root_min.y, 0.0f));
    // The turn multiplies on the right of the lift, so model points are turned about z before they
    // are lifted.
    return glm::rotate(lifted, glm::pi<float>(), glm::vec3(0.0f, 0.0f, 1.0f));
}

}  // namespace ko22launch
