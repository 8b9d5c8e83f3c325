/*
 * Runs the fire effect as a two-framebuffer feedback loop. The constructor builds the flame
 * program, the flame texture and two float framebuffers, each cleared to transparent black. update
 * flips _current, then Step draws the other framebuffer's picture through the flame shader into
 * it. render then draws Picture() tinted by _color, using a tinted-texture program shared by every
 * fire. rehearse runs the same Step into the non-current framebuffer, so Picture() keeps returning
 * the same texture.
 */
#include "effects/fire/fire.h"

#include <optional>

#include <GL/glew.h>

#include "effects/fire/fire_tuning.h"
#include "util/fbo/fbo.h"
#include "util/shaderprogram/builtin_shaders.h"
#include "util/shaderprogram/shaderconstructor.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/texture/texture.h"

namespace Effects {

namespace {

// Shared by every fire for render; kept until the program ends.
ShaderProgram& TintedTextureShader() {
    // Built on the first call, which comes from render, so a GL context must already exist by
    // then.
    static ShaderProgram program(ShaderConstructor::DefaultTintedTexture2D("EffectsFire"));
    return program;
}

// Clears a new framebuffer to transparent black: the first update reads the one it does not
// write, which would otherwise hold whatever the driver left in it.
void ClearToTransparent(FBO& fbo) {
    GLfloat previous[4];
    // The caller's clear colour is saved here and restored below, so building a fire leaves it
    // unchanged.
    glGetFloatv(GL_COLOR_CLEAR_VALUE, previous);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    // The clear happens in this bind and nothing is drawn; unbinding straight away hands the
    // binding back.
    fbo.Bind(true);
    fbo.Unbind();
    glClearColor(previous[0], previous[1], previous[2], previous[3]);
}

}  // namespace

Fire::Fire(int mode) : _mode(mode) {
    _shader = std::make_unique<ShaderProgram>("data/effects/firesl/firesl.vert", "data/effects/firesl/firesl.frag");
    _flames = std::make_unique<Texture>("data/effects/firesl/flames.jpg", false, true, GL_LINEAR, GL_LINEAR);
    for (std::unique_ptr<FBO>& fbo : _fbos) {
        fbo = std::make_unique<FBO>(kSide, kSide, FBOType::Rgba32f, 0);
        ClearToTransparent(*fbo);
    }
}

Fire::~Fire() = default;

const std::shared_ptr<Texture>& Fire::Picture() const {
    return _fbos[static_cast<size_t>(_current)]->GetColorTextures()[0];
}

void Fire::update(double time) {
    // Flipping first makes the older picture the target. With _current 0, the step writes
    // framebuffer 1 from framebuffer 0, and Picture() then returns framebuffer 1.
    _current = 1 - _current;
    Step(_current, time);
}

// 1 - _current is the framebuffer the next update would write anyway. Because _current is not
// flipped, its contents are overwritten before anything reads them.
void Fire::rehearse(double time) { Step(1 - _current, time); }

void Fire::Step(int target_index, double time) {
    // With blending off, the shader's output replaces every target texel, alpha included. Depth
    // testing is turned back on at the end, but blending is not.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    // Resolved before our framebuffer is bound: resolving binds framebuffers of its own.
    const GLuint image = _image ? _image_resolver.Resolve(*_image) : 0;

    FBO& target = *_fbos[static_cast<size_t>(target_index)];
    const FBO& previous = *_fbos[static_cast<size_t>(1 - target_index)];
    target.Bind(false);
    _shader->Bind();
    _shader->SetFloat("time", static_cast<float>(time));
    _shader->SetFloat("image_factor", _image_factor);
    _shader->SetFloat("image_shinethrough", _image_shinethrough);
    _shader->SetInt("texPrevious", 0);
    _shader->SetInt("texImage", 1);
    _shader->SetInt("texSpark", 2);
    _shader->SetMat4("ProjectionMatrix", unit_square_projection());
    _shader->SetInt("mode", _mode);
    // For a mode without a tuning, these four uniforms keep whatever values the program last held.
    if (const std::optional<FireTuning> tuning = fire_tuning(_mode)) {
        _shader->SetVec2("offset", tuning->offset.x, tuning->offset.y);
        _shader->SetVec2("flicker", tuning->flicker.x, tuning->flicker.y);
        _shader->SetFloat("size", tuning->size);
        _shader->SetFloat("samples_multiplier", tuning->samples_multiplier);
    }

    if (_image) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, image);
    }
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, _flames->GetId());
    // Drawing the previous picture on unit 0 over the unit square runs the flame program bound
    // above over the whole target.
    previous.GetColorTextures()[0]->Draw(0.0f, 0.0f, 1.0f, 1.0f);
    target.Unbind();

    // Units 1 and 2 are emptied and unit 0 is made active again, so later drawing cannot sample
    // the image or the flames by accident.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
}

void Fire::render(double time) {
    // Every render advances the feedback by one step before showing the result.
    update(time);
    ShaderProgram& shader = TintedTextureShader();
    shader.Bind();
    shader.SetMat4("ProjectionMatrix", unit_square_projection());
    shader.SetVec4("Color", _color);
    shader.SetInt("Texture", 0);
    Picture()->Draw(0.0f, 0.0f, 1.0f, 1.0f);
}

}  // namespace Effects
