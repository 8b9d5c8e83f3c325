/*
 * The floor's side is 1500 times the root's wider extent in x or z, so a root 3 by 5 gives 7500;
 * it is centred on the whole model.
 */
#include "scenes/scene_ko22launch/floor_layout.h"

#include <algorithm>

namespace ko22launch {

FloorLayout floor_layout(const glm::vec3& rmin, const glm::vec3& rmax, const glm::vec3& bmin, const glm::vec3& bmax) {
    const float side = std::max(rmax.x - rmin.x, rmax.z - rmin.z) * kFloorScale;
    return {side, glm::vec3((bmin.x + bmax.x) * 0.5f, rmin.y, (bmin.z + bmax.z) * 0.5f)};
}

}  // namespace ko22launch
