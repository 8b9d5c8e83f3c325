#include "scenes/scene_ko22models/probe_transform.h"

#include <cmath>

#include <glm/common.hpp>
#include <glm/ext/matrix_transform.hpp>

namespace ko22models {

glm::mat4 probe_transform(const glm::vec3& position, float size, const glm::vec3& axis, float angle) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
    m = glm::scale(m, glm::vec3(size));
    // Divided by its largest component first, so that neither a tiny nor a huge axis under- or
    // overflows when the rotation normalises it.
    const glm::vec3 magnitude = glm::abs(axis);
    const float largest = glm::max(magnitude.x, glm::max(magnitude.y, magnitude.z));
    if (!(largest > 0.0f) || !std::isfinite(largest)) return m;
    return glm::rotate(m, angle, axis / largest);
}

}  // namespace ko22models
