#pragma once

#include <glm/mat4x4.hpp>

// Where the launch and separation tracks put the rocket's moving nodes, from their placed
// transforms. Offsets are in the nodes' own frames.
namespace ko22launch {

// Launch progress at or below this leaves the engines off.
inline constexpr float kFlamesOnAbove = 0.000001f;

bool flames_lit(float launch);

// How far the rocket has risen along its own z: launch^2.5, accelerating off the pad. Progress
// below zero has not started yet: no height (the power has no real value there).
float lift_height(float launch);

// Node 1 risen by lift_height(launch).
glm::mat4 launched_rocket(const glm::mat4& base, float launch);

// The upper stage (node 6) moves off by (0, s, -s); the boosters (node 8) by (0, -10 s, -10 s),
// falling away ten times as fast.
glm::mat4 separated_stage6(const glm::mat4& base, float separation);
glm::mat4 separated_stage8(const glm::mat4& base, float separation);

}  // namespace ko22launch
