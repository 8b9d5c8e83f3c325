#pragma once

#include <optional>

#include <glm/vec2.hpp>

namespace Effects {

// The flame shader's constants for one of the fire's modes.
struct FireTuning {
    glm::vec2 offset;
    glm::vec2 flicker;
    float size;
    float samples_multiplier;
};

// Modes 0 to 4 (4 is 0 again); any other mode has no tuning and leaves the shader's values alone.
std::optional<FireTuning> fire_tuning(int mode);

}  // namespace Effects
