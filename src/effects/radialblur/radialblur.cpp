/*
 * Radial blur effect: render resolves the picture into a plain 2D texture and picks one of two
 * shader programs. It sends centre, step and iteration count as one vec4, then draws a unit
 * rectangle textured from unit 0, adding its colour to the target.
 */
#include "effects/radialblur/radialblur.h"

#include <stdexcept>

#include <GL/glew.h>

#include "util/easydraw/easydraw.h"
#include "util/shaderprogram/builtin_shaders.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/texture/texture.h"

namespace Effects {

RadialBlur::RadialBlur()
    : _shader_origin(std::make_unique<ShaderProgram>("data/effects/radialblur/", "radialblur.vert",
                                                     "radialblur_origin.frag")),
      _shader_iterations(std::make_unique<ShaderProgram>("data/effects/radialblur/", "radialblur.vert",
                                                         "radialblur_origin_iterations.frag")) {}

RadialBlur::~RadialBlur() = default;

void RadialBlur::render(double /*time*/) {
    // The check comes before any GL state changes, so a missing texture leaves the context
    // untouched.
    if (!_texture) throw std::runtime_error("Trying to radialblur without setting texture");
    const GLuint picture = _resolver.Resolve(*_texture);

    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    // Both programs share the vertex shader and uniforms; only the fragment program differs.
    ShaderProgram& shader = _use_iterations ? *_shader_iterations : *_shader_origin;
    shader.Bind();
    shader.SetMat4("ProjectionMatrix", unit_square_projection());
    // Same packing as the radial blur post-process pass: centre in x and y, step in z, iteration
    // count in w.
    shader.SetVec4("RadialBlurParams", glm::vec4(_center.x, _center.y, _step, _iterations));
    shader.SetInt("Texture", 0);
    shader.SetVec4("color", _color);

    // The push comes after depth testing was already switched off, so the pop leaves it off.
    glPushAttrib(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, picture);
    draw_rect(0.0f, 0.0f, 1.0f, 1.0f);
    glPopAttrib();
}

}  // namespace Effects
