#pragma once

#include <array>
#include <cstddef>

#include <glm/mat4x4.hpp>

namespace ko22models {

inline constexpr size_t kSaucerCopies = 3;

// The saucer's copies at a beat, in drawing order: each set off in the node's frame (the first at its
// origin) and rocking slowly about an axis of its own, with its own swing and period.
std::array<glm::mat4, kSaucerCopies> ufo_rocking_transforms(float beat);

}  // namespace ko22models
