/*
 * GL-context tests for Light's shadow cube map, which belongs to the class rather than to one
 * light, and for its per-face shadow passes. Reshape records the window size and, once
 * CreateShadowTextures has made the cube and its framebuffer, remakes the cube at a side derived
 * from the width. BeginShadowFace binds that framebuffer and sets the viewport, front-face culling
 * and polygon offset, and EndShadowFace restores the caller's state. The fixture releases the
 * class's textures before and after every test, so each test starts from no cube.
 */
#include "util/light/light.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "support/gl_fixture.h"
#include "support/render_target.h"

namespace {

// Reads one integer of GL state; the tests compare such values before and after a shadow pass.
GLint Integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

std::array<GLint, 4> Viewport() {
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    return viewport;
}

// Reads the cube's side from level 0 of one face, then unbinds, leaving texture binding 0 for the
// next check.
GLint ShadowSide() {
    glBindTexture(GL_TEXTURE_CUBE_MAP, Light::GetShadowTexture());
    GLint side = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 0, GL_TEXTURE_WIDTH, &side);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return side;
}

// Level 0 of one face of the shared cube as depth values.
std::vector<float> FaceDepth(GLenum face, int side) {
    // Pre-filled with -1 so that any texel the read leaves unwritten shows up as a mismatch rather
    // than as a plausible depth.
    std::vector<float> depth(static_cast<size_t>(side) * static_cast<size_t>(side), -1.0f);
    glBindTexture(GL_TEXTURE_CUBE_MAP, Light::GetShadowTexture());
    // Rows of four-byte floats need no padding under an alignment of 4.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(face, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return depth;
}

// Every test starts without the shared cube and framebuffer and leaves none behind.
class LightGlTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // Releasing here as well clears any cube left behind by code outside this fixture.
        Light::ReleaseShadowTextures();
    }
    void TearDown() override { Light::ReleaseShadowTextures(); }
};

TEST_F(LightGlTest, ReshapeRemakesTheSharedCubeAtThePowerOfTwoOfTheWidth) {
    Light light;
    light.shadowSize = 64;
    // Without a cube, Reshape only stores the width and height, and shadowSize keeps the 64 set
    // above.
    light.Reshape(1920, 1080);
    // Without the cube only the size is recorded.
    EXPECT_EQ(Light::GetShadowTexture(), 0u);
    EXPECT_EQ(light.shadowSize, 64);
    EXPECT_EQ(light.lastWidth, 1920);
    EXPECT_EQ(light.lastHeight, 1080);

    light.CreateShadowTextures();
    ASSERT_NE(Light::GetShadowTexture(), 0u);
    ASSERT_NE(Light::GetShadowFramebuffer(), 0u);
    EXPECT_EQ(ShadowSide(), 64);
    // The same size again changes nothing.
    const GLuint made = Light::GetShadowTexture();
    light.Reshape(1920, 1080);
    EXPECT_EQ(Light::GetShadowTexture(), made);
    EXPECT_EQ(ShadowSide(), 64);

    // Larger sides take hundreds of megabytes on a software driver; their rule is tested without GL.
    struct Case {
        int width, height;
        GLint side;
    };
    // Each side is the smallest power of two at or above the width: 1920 gives 2048, 1024 gives
    // 1024, and 3 gives 4. The framebuffer name stays the same across every remake.
    const Case cases[] = {{1920, 1000, 2048}, {1024, 768, 1024}, {3, 3, 4}};
    const GLuint framebuffer = Light::GetShadowFramebuffer();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        light.Reshape(c.width, c.height);
        EXPECT_EQ(light.shadowSize, c.side);
        EXPECT_EQ(ShadowSide(), c.side);
        EXPECT_EQ(Light::GetShadowFramebuffer(), framebuffer);
    }
    // Another light's first reshape makes the cube again at its own size; a later light does not
    // resize a made cube by creating.
    Light second;
    // The cube already exists, so creating it from a light with the default shadowSize of 2048
    // keeps the side of 4 from the last reshape.
    second.CreateShadowTextures();
    EXPECT_EQ(ShadowSide(), 4);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LightGlTest, AShadowFacePassWritesDepthIntoTheCubeFaceAndRestoresTheState) {
    Light light;
    light.shadowSize = 32;
    light.shadows = true;
    // The light sits at (1,0,0), so face 0 looks along +x from there and meets the wall drawn at x
    // = 3 two units away.
    light.SetPosition({1.0f, 0.0f, 0.0f});
    light.CreateShadowTextures();

    RenderTarget target(48, 40);
    target.Bind();
    // The state is set to non-default values so that the checks after the loop can tell the pass's
    // settings from the caller's.
    glViewport(3, 4, 20, 30);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glUseProgram(0);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLint framebuffer = Integer(GL_FRAMEBUFFER_BINDING);

    for (int face = 0; face < 2; ++face) {
        // Face 0 is +x and face 1 is -x. Face 1 has nothing drawn, so it keeps only its clear.
        const glm::mat4 model_view = light.BeginShadowFace(face);
        EXPECT_EQ(model_view, light.faceViews[static_cast<size_t>(face)] * light.view);
        EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(Light::GetShadowFramebuffer()));
        EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 32, 32}));
        EXPECT_EQ(Integer(GL_CULL_FACE_MODE), GL_FRONT);
        EXPECT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
        if (face == 0) {
            // A wall 2 units along +x from the light, wider than the face sees.
            glBegin(GL_QUADS);
            glVertex3f(3.0f, -5.0f, -5.0f);
            glVertex3f(3.0f, 5.0f, -5.0f);
            glVertex3f(3.0f, 5.0f, 5.0f);
            glVertex3f(3.0f, -5.0f, 5.0f);
            glEnd();
        }
        light.EndShadowFace();
    }
    // After both passes the binding, draw buffer, viewport, culling, polygon offset, matrix mode
    // and stack depths must all match what was set before the loop.
    EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING), framebuffer);
    EXPECT_EQ(Integer(GL_DRAW_BUFFER), GL_COLOR_ATTACHMENT0);
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{3, 4, 20, 30}));
    EXPECT_EQ(Integer(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_LINE));
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_POINT));
    EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(Integer(GL_MODELVIEW_STACK_DEPTH), 1);
    EXPECT_EQ(Integer(GL_PROJECTION_STACK_DEPTH), 1);
    // The default target is rebound before the cube faces are read back.
    RenderTarget::BindBackBuffer(kWidth, kHeight);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Window depth of eye depth -2 under near 0.01 and far 20.
    const float n = light.znear;
    const float f = light.zfar;
    // This is the perspective depth for eye z = -2. With n = 0.01 and f = 20 it gives ndc = (40.02
    // - 0.4) / 39.98 = 0.99099, so the window depth is about 0.99550.
    const float ndc = ((f + n) * 2.0f - 2.0f * f * n) / ((f - n) * 2.0f);
    const float wall = (ndc + 1.0f) * 0.5f;
    const std::vector<float> drawn = FaceDepth(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 32);
    const std::vector<float> cleared = FaceDepth(GL_TEXTURE_CUBE_MAP_NEGATIVE_X, 32);
    // The wall is wider than the face's 90-degree view, so every +x texel holds its depth, and
    // every -x texel stays at the clear value of 1.
    for (size_t i = 0; i < drawn.size(); ++i) {
        ASSERT_NEAR(drawn[i], wall, 1e-4f) << "texel " << i;
        ASSERT_EQ(cleared[i], 1.0f) << "texel " << i;
    }
}

TEST_F(LightGlTest, WithoutShadowsOrForAFaceOutsideTheCubeNothingHappens) {
    Light light;
    light.shadowSize = 16;
    light.CreateShadowTextures();
    light.SetPosition({1.0f, 2.0f, 3.0f});
    glViewport(5, 6, 7, 8);
    const GLint framebuffer = Integer(GL_FRAMEBUFFER_BINDING);
    struct Case {
        bool shadows;
        int face;
    };
    // With shadows off or a face outside 0..5, BeginShadowFace returns the identity and changes no
    // framebuffer, viewport, matrix stack or attribute stack. No EndShadowFace follows, so nothing
    // may have been pushed.
    for (const Case& c : {Case{false, 0}, Case{false, 5}, Case{true, 6}, Case{true, -1}}) {
        SCOPED_TRACE(testing::Message() << c.shadows << " face " << c.face);
        light.shadows = c.shadows;
        EXPECT_EQ(light.BeginShadowFace(c.face), glm::mat4(1.0f));
        EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING), framebuffer);
        EXPECT_EQ(Viewport(), (std::array<GLint, 4>{5, 6, 7, 8}));
        EXPECT_EQ(Integer(GL_MODELVIEW_STACK_DEPTH), 1);
        EXPECT_EQ(Integer(GL_ATTRIB_STACK_DEPTH), 0);
    }
}

}  // namespace
