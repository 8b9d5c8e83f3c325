#pragma once

#include <span>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

// The tubes of fire and smoke hung below the engines, in the engine nodes' own (model) units.
namespace ko22launch {

// The arguments of create_cylinder.
struct CylinderShape {
    glm::vec3 start;
    glm::vec3 end;
    // At start, at end.
    glm::vec2 radii;
    int segments;
    float angle;

    bool operator==(const CylinderShape&) const = default;
};

// The engine nodes that carry flames.
inline constexpr int kMainEngineNode = 4;
inline constexpr int kBoosterNode = 8;
inline constexpr int kSmokeCount = 2;

// The flames under an engine node: one under the main engine, one under each booster. Empty for
// a node without engines.
std::span<const CylinderShape> flame_cylinders(int node);

// Smoke tube j (0 or 1) around the main engine's flame, the second a little wider and turned half
// round so the two seams never line up.
CylinderShape smoke_cylinder(int j);

}  // namespace ko22launch
