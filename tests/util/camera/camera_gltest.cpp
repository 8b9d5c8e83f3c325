/*
 * GL tests of Camera::Apply and of its fatal checks on size and planes. Apply sets the viewport
 * from the window size and aspect, loads the projection and leaves the shaken view in the
 * model-view matrix. Viewport and GlMatrix read this state back from the context that the GlTest
 * fixture provides. TearDown resets both matrices, so cases do not leak into each other.
 */
#include "util/camera/camera.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "support/fatal_pattern.h"
#include "support/gl_fixture.h"
#include "support/message_box_recorder.h"

namespace {

using ::testing::ContainsRegex;

// Source path that the fatal message must name.
constexpr const char* kSource = "src/util/camera/camera.cpp";

std::array<GLint, 4> Viewport() {
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    return viewport;
}

// Starts from zeros, so a failed read is not mistaken for the identity.
glm::mat4 GlMatrix(GLenum which) {
    glm::mat4 matrix(0.0f);
    glGetFloatv(which, glm::value_ptr(matrix));
    return matrix;
}

// Sends stdout and message boxes to stderr, where EXPECT_EXIT matches its pattern.
void PrepareWitness() {
    RedirectStdoutToStderr();
    ReportMessageBoxesOnStderr();
}

class CameraGlTest : public GlTest {
protected:
    void TearDown() override {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
};

TEST_F(CameraGlTest, TheViewportTakesTheFullWidthCentredVertically) {
    struct Case {
        int width, height;
        float aspect;
        std::array<GLint, 4> viewport;
    };
    // The picture takes the full width, with height width / aspect, centred: 1920 / (16 / 9) =
    // 1080 and (1200 - 1080) / 2 = 60. For 1000 x 0 at aspect 2 the height is 500 and y is (1 -
    // 500) / 2, giving -249.
    const Case cases[] = {
        {1920, 1080, 16.0f / 9.0f, {0, 0, 1920, 1080}},
        {1920, 1200, 16.0f / 9.0f, {0, 60, 1920, 1080}},
        // A height of 0 counts as 1; the picture reaches past both edges.
        {1000, 0, 2.0f, {0, -249, 1000, 500}},
        {0, 0, 1.0f, {0, 0, 0, 0}},
        {10000, 10000, 1.0f, {0, 0, 10000, 10000}},
        // No picture height follows from aspect 0: the whole window, not a converted infinity.
        {1000, 500, 0.0f, {0, 0, 1000, 500}},
        {0, 300, 0.0f, {0, 0, 0, 300}},
    };
    GLint max_dims[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, max_dims);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " aspect " << c.aspect);
        // Sets a viewport that Apply must overwrite, so a call that leaves it unchanged is caught.
        glViewport(1, 2, 3, 4);
        Camera camera;
        camera.Apply(c.width, c.height, c.aspect);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        std::array<GLint, 4> want = c.viewport;
        // The driver keeps the size within its own limits.
        want[2] = std::min(want[2], max_dims[0]);
        want[3] = std::min(want[3], max_dims[1]);
        EXPECT_EQ(Viewport(), want);
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        // Apply ends in model-view mode.
        EXPECT_EQ(mode, GL_MODELVIEW);
    }
}

TEST_F(CameraGlTest, TheProjectionIsLoadedAndTheShakeMovesOnlyTheModelView) {
    Camera camera;
    camera.LookAt({0.0f, 2.0f, 5.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    camera.SetYfov(90.0f);
    camera.SetNearFar(0.5f, 100.0f);
    // With yfov 90 and aspect 2 the focal factor is 1 / tan(45) = 1, so [0][0] is 1 / 2. Near 0.5
    // and far 100 give [2][2] = -100.5 / 99.5 and [3][2] = -2 * 100 * 0.5 / 99.5.
    const glm::mat4 still = camera.Apply(400, 200, 2.0f);
    EXPECT_EQ(GlMatrix(GL_PROJECTION_MATRIX), still);
    EXPECT_EQ(camera.projection, still);
    EXPECT_NEAR(still[0][0], 0.5f, 1e-6f);
    EXPECT_NEAR(still[1][1], 1.0f, 1e-6f);
    EXPECT_NEAR(still[2][2], -100.5f / 99.5f, 1e-6f);
    EXPECT_EQ(still[2][3], -1.0f);
    EXPECT_NEAR(still[3][2], -100.0f / 99.5f, 1e-6f);
    EXPECT_EQ(still[3][3], 0.0f);
    EXPECT_EQ(still[0][1], 0.0f);
    EXPECT_EQ(GlMatrix(GL_MODELVIEW_MATRIX), camera.view);

    camera.shake = glm::vec3(0.1f, 0.0f, 0.0f);
    const glm::mat4 view_before = camera.view;
    // The shake leaves the projection and the stored view alone.
    EXPECT_EQ(camera.Apply(400, 200, 2.0f), still);
    EXPECT_EQ(camera.view, view_before);
    // The loaded matrix shows a world point where the unshaken view shows it 0.1 further along x.
    const glm::vec4 point(0.3f, -1.0f, 2.0f, 1.0f);
    const glm::vec4 shaken = GlMatrix(GL_MODELVIEW_MATRIX) * point;
    const glm::vec4 moved = camera.view * (point + glm::vec4(0.1f, 0.0f, 0.0f, 0.0f));
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(shaken[i], moved[i], 1e-5f) << i;
}

TEST_F(CameraGlTest, SizesAndPlanesOutsideTheirRangesEndTheRun) {
    struct Case {
        int width, height;
        float znear, zfar;
        std::string message;
    };
    // Widths above 10000 and negative heights fail, as do negative near or far planes; each case
    // runs in a child process that must exit with code 1.
    const Case cases[] = {
        {10001, 100, 0.1f, 10.0f, "Sanity check failed on width/height 10001/100"},
        {100, -1, 0.1f, 10.0f, "Sanity check failed on width/height 100/-1"},
        {100, 100, -0.001f, 10.0f, "Invalid znear/zfar of -0.001/10"},
        {100, 100, 0.1f, -5.0f, "Invalid znear/zfar of 0.1/-5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EXIT(
            {
                PrepareWitness();
                Camera camera;
                camera.SetNearFar(c.znear, c.zfar);
                camera.Apply(c.width, c.height, 1.0f);
            },
            ::testing::ExitedWithCode(1), ContainsRegex(FatalMessageRegex(kSource, c.message)));
    }
    // A near plane of exactly 0 passes the check, and the viewport is set.
    Camera camera;
    camera.SetNearFar(0.0f, 10.0f);
    camera.Apply(100, 100, 1.0f);
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 100, 100}));
}

}  // namespace
