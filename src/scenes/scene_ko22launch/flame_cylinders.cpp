/*
 * Gives the cylinder shapes of the flames under each engine node and of the two smoke tubes; the
 * spans returned view static arrays that last the whole run.
 */
#include "scenes/scene_ko22launch/flame_cylinders.h"

#include <array>

#include <glm/gtc/constants.hpp>

namespace ko22launch {

namespace {

constexpr std::array<CylinderShape, 1> kMainEngineFlames{{
    {{0.0f, 0.0f, -19.55f}, {0.0f, 0.0f, -39.55f}, {0.7f, 0.8f}, 10, 0.0f},
}};

constexpr std::array<CylinderShape, 2> kBoosterFlames{{
    {{0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, -890.0f}, {21.0f, 40.0f}, 50, 0.0f},
    {{112.0f, 0.0f, 10.0f}, {112.0f, 0.0f, -890.0f}, {21.0f, 40.0f}, 50, 0.0f},
}};

}  // namespace

std::span<const CylinderShape> flame_cylinders(int node) {
    if (node == kMainEngineNode) return kMainEngineFlames;
    if (node == kBoosterNode) return kBoosterFlames;
    // Any other node gets an empty span.
    return {};
}

CylinderShape smoke_cylinder(int j) {
    const float k = static_cast<float>(j);
    // Smoke 0 gets radii (1.22, 1.3) and angle 0; smoke 1 gets (1.281, 1.365) and angle pi.
    return {{0.0f, 0.0f, -1.5f},
            {0.0f, 0.0f, -18.5f},
            {1.22f + 0.061f * k, 1.3f + 0.065f * k},
            20,
            k * glm::pi<float>()};
}

}  // namespace ko22launch
