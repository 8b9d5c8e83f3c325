/*
 * Tests of Camera::LookAt, copy assignment and Roll, run without a GL context.
 */
#include "util/camera/camera.h"

#include <gtest/gtest.h>

#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>

namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

TEST(CameraTest, LookAtBuildsTheRightHandedViewAndANewCameraKeepsTheIdentity) {
    Camera camera;
    EXPECT_EQ(camera.view, glm::mat4(1.0f));
    camera.LookAt({3.0f, 4.0f, 5.0f}, {1.0f, 0.0f, -2.0f}, {0.0f, 1.0f, 0.0f});
    // The eye lands at the origin and the target straight ahead on -z.
    ExpectNear(glm::vec3(camera.view * glm::vec4(3.0f, 4.0f, 5.0f, 1.0f)), glm::vec3(0.0f), 1e-5f);
    const glm::vec3 ahead(camera.view * glm::vec4(1.0f, 0.0f, -2.0f, 1.0f));
    // The target is sqrt(2 * 2 + 4 * 4 + 7 * 7) = sqrt(69) from the eye, so it lands at (0, 0,
    // -sqrt(69)).
    ExpectNear(ahead, glm::vec3(0.0f, 0.0f, -glm::length(glm::vec3(2.0f, 4.0f, 7.0f))), 1e-5f);

    Camera copy;
    copy.name = "other";
    // Assignment copies the name along with the view.
    copy = camera;
    EXPECT_EQ(copy.view, camera.view);
    EXPECT_EQ(copy.name, camera.name);
}

TEST(CameraTest, RollTurnsUpAboutTheViewingDirection) {
    Camera camera;
    camera.LookAt({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f});
    const glm::mat4 view = camera.view;
    // A zero roll leaves both up and the view unchanged.
    camera.Roll(0.0f);
    ExpectNear(camera.up, {0.0f, 1.0f, 0.0f}, 1e-6f);
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(camera.view[c][r], view[c][r], 1e-6f);
    }

    // Looking down -z with up +y, a 90 degree roll turns up to +x.
    camera.Roll(90.0f);
    ExpectNear(camera.up, {1.0f, 0.0f, 0.0f}, 1e-6f);
    // The view follows the new up: world +x is now the picture's up.
    ExpectNear(glm::vec3(camera.view * glm::vec4(1.0f, 0.0f, 0.0f, 0.0f)), {0.0f, 1.0f, 0.0f}, 1e-6f);
    // Rolls add up.
    camera.Roll(90.0f);
    ExpectNear(camera.up, {0.0f, -1.0f, 0.0f}, 1e-6f);
}

}  // namespace
