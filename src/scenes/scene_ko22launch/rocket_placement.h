#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

// Standing the rocket model on its pad. Every offset and turn is applied on the right, in the
// node's own frame, so the node's earlier scale and turn carry it.
namespace ko22launch {

// The model is built in millimetres: a uniform 1/1000 on the model side of node 1's transform,
// its translation left as it is.
glm::mat4 shrink_model_side(const glm::mat4& transform);

// Moves the node by minus the centre of its own box (min, max).
glm::mat4 centre_on_box(const glm::mat4& transform, const glm::vec3& min, const glm::vec3& max);

// Lifts the node by minus the lowest y of the whole model (root_min), then turns it half about z.
glm::mat4 stand_on_floor(const glm::mat4& transform, const glm::vec3& root_min);

}  // namespace ko22launch
