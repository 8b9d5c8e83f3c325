#include "scenes/scene_ko22models/ufo_rocking.h"

#include <cmath>

#include <glm/ext/matrix_transform.hpp>
#include <glm/vec3.hpp>

namespace ko22models {

namespace {

struct Rocking {
    glm::vec3 offset;
    float swing;  // radians
    float rate;   // radians of the sine per beat
    glm::vec3 axis;
};

// Periods that share no small multiple keep the three from ever swaying in step.
constexpr std::array<Rocking, kSaucerCopies> kCopies{{
    {{0.0f, 0.0f, 0.0f}, 0.1f, 0.15f, {0.8f, 0.1f, 0.2f}},
    {{0.0f, 0.3f, 2.0f}, 0.11f, 0.13f, {0.9f, 0.2f, 0.1f}},
    {{1.0f, 0.2f, -1.8f}, 0.13f, 0.11f, {0.7f, 0.1f, 0.3f}},
}};

}  // namespace

std::array<glm::mat4, kSaucerCopies> ufo_rocking_transforms(float beat) {
    std::array<glm::mat4, kSaucerCopies> transforms;
    for (size_t i = 0; i < kSaucerCopies; ++i) {
        const Rocking& c = kCopies[i];
        transforms[i] = glm::rotate(glm::translate(glm::mat4(1.0f), c.offset), c.swing * std::sin(c.rate * beat), c.axis);
    }
    return transforms;
}

}  // namespace ko22models
