#pragma once

#include <array>
#include <cstddef>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace glowblobs {

inline constexpr glm::vec4 kBlueColor{0.2f, 0.6f, 1.0f, 0.2f};
inline constexpr glm::vec4 kRedColor{1.0f, 0.2f, 0.2f, 0.2f};
inline constexpr float kSaucerModelScale = 5.0f;
inline constexpr double kBlueEngineBeatOffset = 3.0;
inline constexpr size_t kRedSaucerCount = 3;
// How far a craft's own colours give way to its fleet's: the one craft both fleets fly is painted
// in neutral greys, and lit by the stage alone the red fleet reads as grey as the blue saucer.
inline constexpr float kFleetPaint = 0.8f;

// The eight light spheres of a saucer in its fleet node's space, mirrored in pairs across z = 0.
std::array<glm::mat4, 8> LightSphereTransforms();

// The engine flame plane, just behind the saucer and turned to face sideways.
glm::mat4 EngineTransform();

// Position, angles in degrees about x, then y, then z, then the beat's gentle rocking.
glm::mat4 BlueSaucerTransform(const glm::vec3& position, const glm::vec3& angles_degrees, float bob, float beat);
glm::mat4 RedSaucerTransform(size_t ship, const glm::vec3& position, const glm::vec3& angles_degrees, float bob,
                             float beat);

// A craft material's base colour in its fleet's paint; the alpha stays the material's own.
glm::vec4 FleetPaintedColor(const glm::vec4& base_color, const glm::vec4& fleet_color);

// Emission of the blue saucer's lights for the "gblbBlueLights" value.
glm::vec3 BlueLightEmission(float lights);

// How an engine plane looks for its engine track e: the live fire picture tinted by the fleet
// colour while e is above 0, invisible and dark otherwise (a NaN counts as off).
struct EngineLook {
    bool fire_on = false;
    glm::vec4 base_color{0.0f};
    glm::vec3 emissive_color{0.0f};
};
EngineLook GetEngineLook(float engine, const glm::vec4& fleet_color, const glm::vec4& current_base_color);

}  // namespace glowblobs
