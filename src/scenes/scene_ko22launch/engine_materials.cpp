/*
 * Sets up and updates the rocket's flame and smoke materials. The style functions name each
 * material and make it blended and unlit, and show_flame and feed_smoke swap in the current fire
 * pictures.
 */
#include "scenes/scene_ko22launch/engine_materials.h"

#include <fmt/format.h>

#include "objects3d/material.h"

namespace ko22launch {

void style_flame_material(Material& flame, int node) {
    flame.name = fmt::format("Flame material {}", node);
    flame.emissive_color = glm::vec3(1.0f);
    flame.alpha_mode = AlphaMode::BLEND;
    flame.unlit = true;
}

void style_smoke_material(Material& smoke, int i) {
    smoke.name = fmt::format("Main Rocket Smoke {}", i);
    smoke.base_color = glm::vec4(1.0f);
    smoke.alpha_mode = AlphaMode::BLEND;
    smoke.unlit = true;
}

void show_flame(Material& flame, bool lit, const std::shared_ptr<Texture>& picture,
                const std::shared_ptr<Texture>& glow) {
    // Returning early leaves the old textures in place; the zero base colour, alpha included, is
    // what hides the flame.
    if (!lit) {
        flame.base_color = glm::vec4(0.0f);
        flame.emissive_color = glm::vec3(0.0f);
        return;
    }
    flame.base_color = glm::vec4(1.0f);
    flame.emissive_color = glm::vec3(1.0f);
    flame.base_color_texture = picture;
    flame.emissive_texture = glow;
}

void feed_smoke(Material& smoke, const std::shared_ptr<Texture>& picture) {
    smoke.base_color_texture = picture;
    smoke.emissive_texture = picture;
}

}  // namespace ko22launch
