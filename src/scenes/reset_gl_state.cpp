/*
 * Sets a fixed list of fixed-function, lighting, blending, depth, texture-generation and
 * texture-binding state back to the values that scenes and passes start from. The calls are
 * independent except at the end, where the matrix mode is left at model-view and the active
 * texture unit at unit 0, so later matrix and bind calls land where callers expect.
 */
#include "scenes/reset_gl_state.h"

#include <GL/glew.h>

namespace {

// The S, T, R and Q coordinate generators, all of which are switched off below.
constexpr GLenum kTextureCoordinateGenerators[] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R,
                                                   GL_TEXTURE_GEN_Q};
// Units 0 to 7 each get their 2D binding cleared in the loop further down.
constexpr int kTextureUnits = 8;
// Only light 0 stays on; lights 1 to 7 are switched off.
constexpr int kLights = 8;

}  // namespace

void reset_gl_state() {
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glLineWidth(1.0f);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    for (const GLenum generator : kTextureCoordinateGenerators) glDisable(generator);
    // The texture matrix can only be reset in GL_TEXTURE mode, so the mode then goes back to
    // model-view.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHT0);
    // GL_LIGHT0 + i is the standard way to name light i.
    for (int i = 1; i < kLights; ++i) glDisable(GL_LIGHT0 + static_cast<GLenum>(i));
    glEnable(GL_MULTISAMPLE);
    glEnable(GL_NORMALIZE);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_CUBE_MAP);
    glClearDepth(1.0);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glDepthFunc(GL_LESS);
    glShadeModel(GL_SMOOTH);
    glBindTexture(GL_TEXTURE_1D, 0);
    for (int unit = 0; unit < kTextureUnits; ++unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // Unit 7 would otherwise stay active after the loop, and later binds would go to it.
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_FRAMEBUFFER_SRGB);
    // The cube-map prefilter draws through it and relies on rasterisation being on.
    glDisable(GL_RASTERIZER_DISCARD);
}
