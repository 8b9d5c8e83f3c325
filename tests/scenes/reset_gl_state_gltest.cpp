/*
 * Checks that reset_gl_state puts a fixed set of fixed-function GL state back to chosen defaults
 * while leaving the viewport, scissor box, depth write mask, projection matrix and cube-map
 * binding as they were. The test binds textures on several units and moves every covered setting
 * away from its default through Disturb. It then sets the untouched state to recognisable values,
 * takes a snapshot of the projection matrix, calls the reset and reads everything back through the
 * small query helpers. Because later tests share the GL context, the test ends by returning what
 * the reset chose to the context's own initial values and deleting its textures.
 */
#include "scenes/reset_gl_state.h"

#include <gtest/gtest.h>

#include <array>

#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

#include "support/gl_fixture.h"

namespace {

// Reads one integer state value; a query that writes nothing leaves the starting 0.
GLint Integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Reads N floats of a state value into a fixed array so that results compare with == in one
// expression. N must match what the query writes, such as 16 for a matrix or 4 for a colour.
template <size_t N>
std::array<GLfloat, N> Floats(GLenum name) {
    std::array<GLfloat, N> values{};
    glGetFloatv(name, values.data());
    return values;
}

// Everything the defaults cover, moved away from them first.
void Disturb() {
    // Seamless cube maps are switched off here because the reset is expected to switch them on.
    glDisable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glLineWidth(3.0f);
    // Each light model value is set opposite to what the reset should choose: one-sided, non-local
    // viewer, single colour.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SINGLE_COLOR);
    glBlendFunc(GL_ONE, GL_ONE);
    glClearColor(0.5f, 0.25f, 0.125f, 1.0f);
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    for (const GLenum gen : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q}) glEnable(gen);
    // The scaled texture matrix lands on the active unit, which is 7 at this point.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glScalef(2.0f, 3.0f, 4.0f);
    // Left current on purpose: the test translates this matrix afterwards and expects the reset to
    // keep it.
    glMatrixMode(GL_PROJECTION);
    // The reset is expected to switch each of these off, so they are switched on first.
    for (const GLenum cap : {GL_SCISSOR_TEST, GL_ALPHA_TEST, GL_BLEND, GL_CULL_FACE, GL_LIGHT3, GL_LIGHT7,
                             GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP, GL_FRAMEBUFFER_SRGB,
                             GL_RASTERIZER_DISCARD}) {
        glEnable(cap);
    }
    // The reset is expected to switch these on, so they start off.
    for (const GLenum cap : {GL_COLOR_MATERIAL, GL_DEPTH_TEST, GL_LIGHT0, GL_MULTISAMPLE, GL_NORMALIZE}) glDisable(cap);
    glCullFace(GL_FRONT);
    glFrontFace(GL_CW);
    glClearDepth(0.25);
    glColorMaterial(GL_FRONT, GL_EMISSION);
    glDepthFunc(GL_GREATER);
    glShadeModel(GL_FLAT);
}

TEST_F(GlTest, ResetGlStateRestoresTheDefaultsAndLeavesTheRestAlone) {
    std::array<GLuint, 3> textures{};
    glGenTextures(3, textures.data());
    // The same texture goes to 2D on units 0, 3 and 7. The loop ends with unit 7 active, which the
    // 1D and cube-map binds below rely on.
    for (const int unit : {0, 3, 7}) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, textures[1]);
    }
    // On unit 7, which is active when the reset starts.
    glBindTexture(GL_TEXTURE_1D, textures[0]);
    glBindTexture(GL_TEXTURE_CUBE_MAP, textures[2]);
    Disturb();
    glViewport(1, 2, 30, 40);
    glScissor(5, 6, 7, 8);
    glDepthMask(GL_FALSE);
    // Disturb leaves the projection matrix current.
    glTranslatef(1.0f, 2.0f, 3.0f);
    // A snapshot taken after the translate, compared later to show that the reset leaves this
    // matrix alone.
    const auto projection = Floats<16>(GL_PROJECTION_MATRIX);

    reset_gl_state();
    // ASSERT because after a GL error the state queries below would mean nothing.
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    for (const GLenum on : {GL_TEXTURE_CUBE_MAP_SEAMLESS, GL_COLOR_MATERIAL, GL_DEPTH_TEST, GL_LIGHT0, GL_MULTISAMPLE,
                            GL_NORMALIZE}) {
        EXPECT_TRUE(glIsEnabled(on)) << std::hex << on;
    }
    // GL_LIGHT1 was never switched on; its check shows the reset turns on no light other than
    // LIGHT0.
    for (const GLenum off : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q, GL_SCISSOR_TEST,
                             GL_ALPHA_TEST, GL_BLEND, GL_CULL_FACE, GL_LIGHT1, GL_LIGHT3, GL_LIGHT7, GL_TEXTURE_1D,
                             GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP, GL_FRAMEBUFFER_SRGB, GL_RASTERIZER_DISCARD}) {
        EXPECT_FALSE(glIsEnabled(off)) << std::hex << off;
    }
    const std::array<GLint, 2> fill{GL_FILL, GL_FILL};
    std::array<GLint, 2> polygon_mode{};
    glGetIntegerv(GL_POLYGON_MODE, polygon_mode.data());
    EXPECT_EQ(polygon_mode, fill);
    EXPECT_EQ(Floats<1>(GL_LINE_WIDTH)[0], 1.0f);
    EXPECT_EQ(Integer(GL_LIGHT_MODEL_TWO_SIDE), 1);
    EXPECT_EQ(Integer(GL_LIGHT_MODEL_LOCAL_VIEWER), 1);
    EXPECT_EQ(Integer(GL_LIGHT_MODEL_COLOR_CONTROL), GL_SEPARATE_SPECULAR_COLOR);
    EXPECT_EQ(Integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(Integer(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(Floats<4>(GL_COLOR_CLEAR_VALUE), (std::array<GLfloat, 4>{0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Floats<4>(GL_CURRENT_COLOR), (std::array<GLfloat, 4>{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(Integer(GL_PERSPECTIVE_CORRECTION_HINT), GL_NICEST);
    // The reset leaves modelview as the current matrix, so matrix calls after it address that
    // stack.
    EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
    glMatrixMode(GL_TEXTURE);
    const glm::mat4 identity(1.0f);
    EXPECT_EQ(glm::make_mat4(Floats<16>(GL_TEXTURE_MATRIX).data()), identity);
    glMatrixMode(GL_MODELVIEW);
    EXPECT_EQ(Integer(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_EQ(Integer(GL_FRONT_FACE), GL_CCW);
    EXPECT_EQ(Floats<1>(GL_DEPTH_CLEAR_VALUE)[0], 1.0f);
    EXPECT_EQ(Integer(GL_COLOR_MATERIAL_FACE), GL_FRONT_AND_BACK);
    EXPECT_EQ(Integer(GL_COLOR_MATERIAL_PARAMETER), GL_AMBIENT_AND_DIFFUSE);
    EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_LESS);
    EXPECT_EQ(Integer(GL_SHADE_MODEL), GL_SMOOTH);
    // The reset ends with texture unit 0 active.
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    // After this loop unit 7 is active again, so the 1D and cube-map checks below read unit 7,
    // where those textures were bound.
    for (const int unit : {0, 3, 7}) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0) << "unit " << unit;
    }
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_1D), 0);
    // Left as they were.
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_CUBE_MAP), static_cast<GLint>(textures[2]));
    // The kept cube map is unbound before the textures are deleted.
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glActiveTexture(GL_TEXTURE0);
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{1, 2, 30, 40}));
    std::array<GLint, 4> scissor{};
    glGetIntegerv(GL_SCISSOR_BOX, scissor.data());
    EXPECT_EQ(scissor, (std::array<GLint, 4>{5, 6, 7, 8}));
    EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_FALSE);
    EXPECT_EQ(Floats<16>(GL_PROJECTION_MATRIX), projection);

    // The tests after this one start from the context's own defaults.
    glDepthMask(GL_TRUE);
    // Both matrix stacks go back to identity, ending with modelview current, as in a fresh
    // context.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDeleteTextures(3, textures.data());
    // The settings the reset switched on are switched off again. GL_MULTISAMPLE is left out
    // because a fresh context already has it on.
    for (const GLenum cap : {GL_TEXTURE_CUBE_MAP_SEAMLESS, GL_COLOR_MATERIAL, GL_DEPTH_TEST, GL_LIGHT0, GL_NORMALIZE}) {
        glDisable(cap);
    }
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SINGLE_COLOR);
    // ONE, ZERO is the initial blend function; the lines around it restore the initial hint and
    // colour-material settings.
    glBlendFunc(GL_ONE, GL_ZERO);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_DONT_CARE);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
}

}  // namespace
