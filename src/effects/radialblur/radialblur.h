#pragma once

#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "effects/effect.h"
#include "effects/sample_resolver.h"

class ShaderProgram;
class Texture;

namespace Effects {

// Draws a picture blurred radially about a centre, added onto the bound framebuffer.
class RadialBlur : public Effect {
public:
    RadialBlur();
    ~RadialBlur() override;

    // time is not used. Throws std::runtime_error without _texture. Blending stays on (ONE, ONE).
    void render(double time) override;

    std::unique_ptr<ShaderProgram> _shader_origin;
    std::unique_ptr<ShaderProgram> _shader_iterations;
    bool _use_iterations = false;
    // Read by the owner only.
    bool _use_intensity = false;
    // The picture to blur; multisampled pictures are resolved first.
    std::shared_ptr<Texture> _texture;
    // In texture coordinates.
    glm::vec2 _center{0.5f, 0.5f};
    float _step = 0.9f;
    // A whole number.
    float _iterations = 100.0f;
    glm::vec4 _color{1.0f, 1.0f, 1.0f, 1.0f};

private:
    SampleResolver _resolver;
};

}  // namespace Effects
