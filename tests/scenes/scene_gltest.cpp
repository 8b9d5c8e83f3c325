/*
 * Tests the base Scene's three reshape helpers on a live GL context. VariantScene makes the
 * protected text and container helpers callable. Before each reshape, Disturb sets non-default
 * matrices, viewport and scissor, so the tests can tell which state the reshape resets and which
 * it leaves alone. Tests that call Disturb switch the scissor test back off at the end.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "scenes/scene.h"
#include "support/gl_fixture.h"
#include "support/loose_assets.h"
#include "support/scoped_work_dir.h"
#include "util/text/text.h"

namespace {

// A stand-in for the 3D container: it keeps what the reshape gave it.
struct Container {
    // Records the last size and aspect it was given, so a test can read back what the container
    // reshape passed on.
    int width = 0;
    int height = 0;
    float aspect = 0.0f;
    void Reshape(int w, int h, float a) {
        width = w;
        height = h;
        aspect = a;
    }
};

// One scene per reshape variant.
class VariantScene : public Scene {
public:
    void Init() override {}
    void Draw() override {}
    // Public wrappers around the protected helpers, so the tests can call them directly.
    void ReshapeText(int width, int height, Text& text) { TextReshape(width, height, text); }
    void ReshapeContainer(int width, int height, Container& container) { ContainerReshape(width, height, container); }
};

std::array<GLint, 4> Box(GLenum name) {
    std::array<GLint, 4> box{};
    glGetIntegerv(name, box.data());
    return box;
}

// OpenGL matrices are 16 floats, and the diagonal falls at indices 0, 5, 10 and 15, exactly those
// where i % 5 == 0.
bool IsIdentity(GLenum matrix) {
    std::array<GLfloat, 16> m{};
    glGetFloatv(matrix, m.data());
    for (int i = 0; i < 16; ++i) {
        if (m[i] != (i % 5 == 0 ? 1.0f : 0.0f)) return false;
    }
    return true;
}

void Disturb() {
    for (const GLenum mode : {GL_PROJECTION, GL_MODELVIEW}) {
        glMatrixMode(mode);
        glLoadIdentity();
        // A translation makes both matrices non-identity, so the identity checks prove the reshape
        // reloaded them.
        glTranslatef(1.0f, 2.0f, 3.0f);
    }
    // Odd, non-zero values, so any box the reshape leaves unchanged shows up.
    glViewport(3, 4, 5, 6);
    glScissor(7, 8, 9, 10);
    glEnable(GL_SCISSOR_TEST);
}

TEST(SceneTest, TheBaseFieldsStartAtTheirDefaults) {
    VariantScene scene;
    EXPECT_EQ(scene._music, nullptr);
    EXPECT_EQ(scene._common_fbo, nullptr);
    // 1.7777778 is 16 / 9.
    EXPECT_FLOAT_EQ(scene._aspect, 1.7777778f);
    EXPECT_EQ(scene._width, 0);
    EXPECT_EQ(scene._height, 0);
}

using SceneReshapeTest = GlTest;

TEST_F(SceneReshapeTest, TheDefaultReshapeCoversTheTargetWithIdentityMatricesAndLeavesTheScissorSwitch) {
    VariantScene scene;
    Disturb();
    scene.Reshape(320, 180);
    EXPECT_EQ(scene._width, 320);
    EXPECT_EQ(scene._height, 180);
    EXPECT_EQ(Box(GL_VIEWPORT), (std::array<GLint, 4>{0, 0, 320, 180}));
    // The scissor box is reset to the target too, but the scissor test switched on by Disturb
    // stays on.
    EXPECT_EQ(Box(GL_SCISSOR_BOX), (std::array<GLint, 4>{0, 0, 320, 180}));
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_TRUE(IsIdentity(GL_PROJECTION_MATRIX));
    EXPECT_TRUE(IsIdentity(GL_MODELVIEW_MATRIX));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    // The reshape leaves the matrix mode on modelview.
    EXPECT_EQ(mode, GL_MODELVIEW);
    glDisable(GL_SCISSOR_TEST);
}

TEST_F(SceneReshapeTest, TheContainerReshapeHandsOnTheSizeAndTheScenesAspect) {
    VariantScene scene;
    // 640 * 9 / 21 is about 274.3, so the container receives a 640 by 274 target with the scene's
    // 21:9 aspect unchanged.
    scene._aspect = 21.0f / 9.0f;
    Container container;
    Disturb();
    scene.ReshapeContainer(640, 274, container);
    EXPECT_EQ(Box(GL_VIEWPORT), (std::array<GLint, 4>{0, 0, 640, 274}));
    EXPECT_EQ(container.width, 640);
    EXPECT_EQ(container.height, 274);
    EXPECT_FLOAT_EQ(container.aspect, 21.0f / 9.0f);
    glDisable(GL_SCISSOR_TEST);
}

TEST_F(SceneReshapeTest, TheTextReshapeSetsTheViewportEvenWhereTheTextAreaIgnoresTheSize) {
    ScopedWorkDir dir;
    ScopedLooseAssets assets;
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    dir.Write("font.ttf", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    Text text("font.ttf", 24, 0);
    VariantScene scene;
    scene.ReshapeText(200, 100, text);
    EXPECT_EQ(text.GetWidth(), 200);
    EXPECT_EQ(text.GetHeight(), 100);
    // A 1 by 1 reshape still moves the viewport and the scene width, while the text area keeps 200
    // by 100.
    scene.ReshapeText(1, 1, text);
    EXPECT_EQ(Box(GL_VIEWPORT), (std::array<GLint, 4>{0, 0, 1, 1}));
    EXPECT_EQ(scene._width, 1);
    EXPECT_EQ(text.GetWidth(), 200);
    EXPECT_EQ(text.GetHeight(), 100);
}

}  // namespace
