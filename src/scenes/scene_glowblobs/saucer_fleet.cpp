/*
 * Computes saucer poses and looks. The light spheres and engine plane get fixed local transforms.
 * The blue and red saucers get per-frame transforms built from a position, Euler angles and a sine
 * rocking on the beat. Colours are produced for fleet paint, the blue lights and the engines. Red
 * saucers are indexed 0 to 2 into a table of rocking settings. Every function reads only its
 * arguments and constants.
 */
#include "scenes/scene_glowblobs/saucer_fleet.h"

#include <cmath>
#include <stdexcept>

#include <glm/common.hpp>
#include <glm/ext/matrix_transform.hpp>

namespace glowblobs {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

struct RedBob {
    float frequency;
    float amplitude;
    glm::vec3 axis;
};

// Each red saucer rocks at its own pace so the three never move in step.
constexpr std::array<RedBob, kRedSaucerCount> kRedBobs{{
    {0.39f, 0.1f, {0.8f, 0.1f, 0.2f}},
    {0.35f, 0.11f, {0.9f, 0.2f, 0.1f}},
    {0.31f, 0.13f, {0.7f, 0.1f, 0.3f}},
}};

glm::mat4 PlacedSaucer(const glm::vec3& position, const glm::vec3& angles_degrees, float bob_angle,
                       const glm::vec3& bob_axis) {
    // glm::rotate multiplies on the right, so a local point is rocked first, then turned about z,
    // y and x, and moved to the position last.
    const glm::vec3 angles = angles_degrees * kDegreesToRadians;
    glm::mat4 transform = glm::translate(glm::mat4(1.0f), position);
    transform = glm::rotate(transform, angles.x, glm::vec3(1.0f, 0.0f, 0.0f));
    transform = glm::rotate(transform, angles.y, glm::vec3(0.0f, 1.0f, 0.0f));
    transform = glm::rotate(transform, angles.z, glm::vec3(0.0f, 0.0f, 1.0f));
    // glm::rotate normalises its axis, so the rocking axes need not have unit length.
    return glm::rotate(transform, bob_angle, bob_axis);
}

}  // namespace

std::array<glm::mat4, 8> LightSphereTransforms() {
    constexpr std::array<glm::vec3, 4> positions{{
        {-0.95f, 0.25f, 0.55f}, {-0.15f, 0.25f, 0.52f}, {0.72f, 0.2f, 0.44f}, {1.61f, 0.07f, 0.27f}}};
    const glm::mat4 identity(1.0f);
    const glm::vec3 scale(0.14f);
    std::array<glm::mat4, 8> transforms;
    for (size_t k = 0; k < positions.size(); ++k) {
        const glm::vec3& p = positions[k];
        // Even entries hold the listed point and odd entries its mirror in z. The scale follows
        // the translation, so it shrinks the sphere but not its offset.
        transforms[2 * k] = glm::scale(glm::translate(identity, p), scale);
        transforms[2 * k + 1] = glm::scale(glm::translate(identity, glm::vec3(p.x, p.y, -p.z)), scale);
    }
    return transforms;
}

glm::mat4 EngineTransform() {
    // The plane is turned a quarter turn, in radians, about y.
    return glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(5.34f, -0.56f, 0.0f)), 1.5707964f,
                       glm::vec3(0.0f, 1.0f, 0.0f));
}

glm::mat4 BlueSaucerTransform(const glm::vec3& position, const glm::vec3& angles_degrees, float bob, float beat) {
    // The rocking amplitude is 0.21 * bob radians, with a period of 2π / 0.45, about 14 beats.
    return PlacedSaucer(position, angles_degrees, 0.21f * bob * std::sin(0.45f * beat), glm::vec3(0.8f, 0.3f, 0.1f));
}

glm::mat4 RedSaucerTransform(size_t ship, const glm::vec3& position, const glm::vec3& angles_degrees, float bob,
                             float beat) {
    if (ship >= kRedSaucerCount) throw std::out_of_range("Red saucer index out of range");
    const RedBob& rocking = kRedBobs[ship];
    // The bob track scales both the pace and the size of the rocking.
    const float angle = std::sin(beat * bob * rocking.frequency) * bob * rocking.amplitude;
    return PlacedSaucer(position, angles_degrees, angle, rocking.axis);
}

glm::vec4 FleetPaintedColor(const glm::vec4& base_color, const glm::vec4& fleet_color) {
    // Mixing with 0.8 keeps a fifth of white: the red fleet colour (1, 0.2, 0.2) gives a paint of
    // (1, 0.36, 0.36).
    const glm::vec3 paint = glm::mix(glm::vec3(1.0f), glm::vec3(fleet_color), kFleetPaint);
    return glm::vec4(glm::vec3(base_color) * paint, base_color.a);
}

glm::vec3 BlueLightEmission(float lights) {
    // Truncated like the track's other switches: 0.9 is off, -1 is on. Out-of-range values are on.
    const bool on = !(std::fabs(lights) < 1.0f);
    return on ? glm::vec3(kBlueColor) : glm::vec3(0.0f);
}

EngineLook GetEngineLook(float engine, const glm::vec4& fleet_color, const glm::vec4& current_base_color) {
    EngineLook look;
    if (engine > 0.0f) {
        look.fire_on = true;
        // For example an engine value of 0.5 gives an alpha of 0.1 and an emission of 0.5; when
        // off, the current RGB is kept with an alpha of 0.
        look.base_color = glm::vec4(glm::vec3(fleet_color), 0.2f * engine);
        look.emissive_color = glm::vec3(engine);
    } else {
        look.base_color = glm::vec4(glm::vec3(current_base_color), 0.0f);
    }
    return look;
}

}  // namespace glowblobs
