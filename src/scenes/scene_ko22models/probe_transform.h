#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace ko22models {

// The probe's placement: moved to position, scaled uniformly by size, then turned by angle radians
// about axis, whose length does not matter. An axis without a direction (zero, or not finite) turns
// nothing: the probe keeps its loaded orientation instead of vanishing in NaNs.
glm::mat4 probe_transform(const glm::vec3& position, float size, const glm::vec3& axis, float angle);

}  // namespace ko22models
