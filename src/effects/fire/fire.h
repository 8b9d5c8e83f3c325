#pragma once

#include <array>
#include <memory>

#include <glm/vec4.hpp>

#include "effects/effect.h"
#include "effects/sample_resolver.h"

class FBO;
class ShaderProgram;
class Texture;

namespace Effects {

// A feedback flame generator: each update draws the previous picture through the flame shader
// into the other of two 512 x 512 float framebuffers. Owners use the newest picture as a texture
// (Picture()); the mode picks one of the shader's tunings.
class Fire : public Effect {
public:
    static constexpr int kSide = 512;

    explicit Fire(int mode);
    ~Fire() override;

    // One feedback step; the caller's framebuffer binding and viewport come back afterwards.
    // Blending is left off.
    void update(double time);
    // A feedback step into the framebuffer the next update writes over unread: the same drawing as
    // update, for a rehearsal, with the picture and its history left as they are.
    void rehearse(double time);
    // update, then the newest picture tinted by _color over the unit square of the bound framebuffer.
    void render(double time) override;

    // Colour texture 0 of the framebuffer that holds the newest picture.
    const std::shared_ptr<Texture>& Picture() const;

    std::unique_ptr<ShaderProgram> _shader;
    std::unique_ptr<Texture> _flames;
    // An optional picture the flames burn from; multisampled pictures are resolved first.
    std::shared_ptr<Texture> _image;
    float _image_factor = 0.0f;
    float _image_shinethrough = 0.0f;
    // 0 or 1: the framebuffer of the newest picture.
    int _current = 0;
    std::array<std::unique_ptr<FBO>, 2> _fbos;
    int _mode;
    glm::vec4 _color{1.0f, 1.0f, 1.0f, 1.0f};

private:
    // Draws the picture of framebuffer 1 - target through the flame shader into framebuffer target.
    void Step(int target, double time);

    SampleResolver _image_resolver;
};

}  // namespace Effects
