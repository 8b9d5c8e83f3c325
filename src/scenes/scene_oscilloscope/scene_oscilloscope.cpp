/*
 * Renders the effect at the current beat into the common framebuffer. It then adds the first
 * colour texture over the whole unit square with one-to-one blending. Init must run before Draw.
 */
#include "scenes/scene_oscilloscope/scene_oscilloscope.h"

#include <GL/glew.h>

#include "effects/oscilloscope/oscilloscope.h"
#include "util/fbo/fbo.h"
#include "util/music/music.h"
#include "util/shaderprogram/builtin_shaders.h"
#include "util/texture/texture.h"

Oscilloscope::Oscilloscope() = default;

Oscilloscope::~Oscilloscope() = default;

void Oscilloscope::Init() { _effect = std::make_unique<Effects::Oscilloscope>(*_music); }

void Oscilloscope::Draw() {
    _common_fbo->Bind(true);
    _effect->render(_music->GetBeat());
    _common_fbo->Unbind();

    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    bind_default_texture2d_shader();
    _common_fbo->GetColorTextures().front()->Draw(0.0f, 0.0f, 1.0f, 1.0f);
}
