/*
 * Gives Material its preset looks: a table of names and colors indexed by preset number.
 */
#include "objects3d/material.h"

#include <array>

#include "util/texture/texture.h"

namespace {

struct PresetLook {
    const char* name;
    glm::vec3 color;
};

constexpr std::array<PresetLook, 6> kPresets{{
    {"DefaultRed", {0.67f, 0.12f, 0.12f}},
    {"DefaultGreen", {0.0f, 0.75f, 0.18f}},
    {"DefaultBlue", {0.0f, 0.45f, 0.63f}},
    {"DefaultYellow", {0.94f, 0.75f, 0.18f}},
    {"DefaultBlack", {0.0f, 0.0f, 0.0f}},
    {"DefaultWhite", {1.0f, 1.0f, 1.0f}},
}};

}  // namespace

Material::Material(int32_t preset) {
    // Out-of-range presets, such as -1 or 6, return early and keep the default name and white
    // color.
    if (preset < 0 || preset >= static_cast<int32_t>(kPresets.size())) return;
    const PresetLook& look = kPresets[static_cast<size_t>(preset)];
    name = look.name;
    // Alpha is always 1, so every preset is fully opaque.
    base_color = glm::vec4(look.color, 1.0f);
}
