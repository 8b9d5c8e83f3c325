/*
 * Draws the hypnotic tunnel. Init compiles its program and registers its tracks, and each Draw
 * reads the tracks, feeds them to the program and covers the frame with one quad.
 */
#include "scenes/scene_hypnotunnel/scene_hypnotunnel.h"

#include <GL/glew.h>

#include "scenes/scene_hypnotunnel/hypnotunnel_program.h"
#include "scenes/scene_hypnotunnel/hypnotunnel_tracks.h"
#include "util/easydraw/easydraw.h"
#include "util/music/music.h"
#include "util/shaderprogram/shaderprogram.h"

HypnoTunnel::HypnoTunnel() = default;

HypnoTunnel::~HypnoTunnel() = default;

void HypnoTunnel::Init() {
    _shader = std::make_unique<ShaderProgram>(kVertexFile, kFragmentFile);
    register_tracks(*_music, hypnotunnel::hypnotunnel_tracks());
}

void HypnoTunnel::Draw() {
    // Left so for whatever draws next: the tunnel can be laid over a picture through its alpha.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth testing is off, so nothing drawn earlier can reject the full-screen quad.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);

    // Bound first because set_hypno_uniforms writes to the bound program.
    _shader->Bind();
    const hypnotunnel::HypnoUniforms uniforms =
        hypnotunnel::read_hypno_uniforms([this](const std::string& name) { return _music->GetSyncValue(name); });
    hypnotunnel::set_hypno_uniforms(*_shader, glm::vec2(static_cast<float>(_width), static_cast<float>(_height)),
                                    uniforms);
    draw_fullscreen_quad();
}
