#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

class Texture;

enum class AlphaMode : int32_t { MASK = 0, BLEND = 1, OPAQUE = 2 };

enum MaterialPreset : int32_t {
    DefaultRed = 0,
    DefaultGreen = 1,
    DefaultBlue = 2,
    DefaultYellow = 3,
    DefaultBlack = 4,
    DefaultWhite = 5,
};

// Surface description of the physically based shading. Defaults are a matte, barely metallic
// white (not glTF's fully rough metal), so untextured procedural shapes read well under light.
class Material {
public:
    Material() = default;
    // Unknown presets give the plain defaults, named "Uninitialized".
    explicit Material(int32_t preset);

    std::string name = "Uninitialized";
    glm::vec4 base_color{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec3 emissive_color{0.0f, 0.0f, 0.0f};
    float roughness = 0.9f;
    float metallic = 0.1f;
    float normal_scale = 1.0f;
    std::shared_ptr<Texture> base_color_texture;
    std::shared_ptr<Texture> normal_texture;
    std::shared_ptr<Texture> emissive_texture;
    std::shared_ptr<Texture> occlusion_texture;
    std::shared_ptr<Texture> metallic_roughness_texture;
    // One entry per instance when not empty; scenes rewrite them in place every frame.
    std::vector<glm::vec4> instance_base_colors;
    std::vector<glm::vec3> instance_emission_colors;
    AlphaMode alpha_mode = AlphaMode::OPAQUE;
    float alpha_cutoff = 0.95f;
    bool unlit = false;
    bool double_sided = true;
    // Only used in BLEND mode.
    GLenum blend_src = GL_SRC_ALPHA;
    GLenum blend_dst = GL_ONE_MINUS_SRC_ALPHA;
};
