#pragma once

#include <glm/vec3.hpp>

// The asphalt under the pad: far wider than the rocket so its edge never shows, the texture
// tiled as often as the floor is wider, so one tile keeps the rocket's size.
namespace ko22launch {

inline constexpr float kFloorScale = 1500.0f;
inline constexpr float kFloorTextureRepeat = 1500.0f;

struct FloorLayout {
    // Both sides of the square.
    float side;
    // Under the middle of the whole model, at the root's lowest point.
    glm::vec3 position;
};

// From the root node's box (rmin, rmax) and the whole tree's box (bmin, bmax).
FloorLayout floor_layout(const glm::vec3& rmin, const glm::vec3& rmax, const glm::vec3& bmin, const glm::vec3& bmax);

}  // namespace ko22launch
