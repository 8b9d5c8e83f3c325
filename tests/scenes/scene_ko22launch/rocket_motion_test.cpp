/*
 * Tests the launch motion functions: when the flames light, how high the rocket rises for a launch
 * value, and how stages 6 and 8 move apart. Each motion is checked by applying the returned matrix
 * to points. The result is compared with the base matrix applied to points shifted in the node's
 * own frame, so each offset must act before the base transform and not in world space.
 */
#include "scenes/scene_ko22launch/rocket_motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/ext/matrix_transform.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace {

using namespace ko22launch;

glm::vec3 Apply(const glm::mat4& m, const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    // The tolerance grows with the expected magnitude, since points far from the origin carry more
    // float error.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4f * (1.0f + std::abs(expected[i]))) << i;
}

// A placed node: shrunk, turned and moved, so an offset in its own frame differs from one in the world.
const glm::mat4 kBase = glm::rotate(glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 2.0f, 3.0f)),
                                               glm::vec3(0.001f)),
                                    1.0f, glm::vec3(0.3f, 0.5f, 0.8f));
// The origin checks the offset alone; a far point also checks that scale and turn are left as they
// were.
const glm::vec3 kPoints[] = {{0.0f, 0.0f, 0.0f}, {10.0f, -20.0f, 300.0f}};

// Lighting needs a launch value strictly above 0.000001, so that value itself stays dark and
// 0.0000011 lights.
TEST(RocketMotionTest, FlamesLightOnlyAboveAMillionthOfLaunch) {
    const struct {
        float launch;
        bool lit;
    } cases[] = {{-1.0f, false}, {0.0f, false}, {0.000001f, false}, {0.0000011f, true}, {0.5f, true}, {1.0f, true}};
    for (const auto& c : cases) EXPECT_EQ(flames_lit(c.launch), c.lit) << c.launch;
}

// The height is launch to the power 2.5, for example 4^2.5 = 32 and 0.25^2.5 = 0.03125. A negative
// or NaN launch gives 0.
TEST(RocketMotionTest, TheRocketRisesWithTheLaunchToThePowerTwoAndAHalfAndNeverSinks) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float launch;
        float height;
    } cases[] = {{0.0f, 0.0f}, {1.0f, 1.0f}, {4.0f, 32.0f}, {0.25f, 0.03125f}, {100.0f, 100000.0f},
                 // Not started yet: on the pad.
                 {-0.5f, 0.0f}, {-4.0f, 0.0f}, {nan, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.launch);
        EXPECT_NEAR(lift_height(c.launch), c.height, 1e-6f * (1.0f + c.height));
        const glm::mat4 launched = launched_rocket(kBase, c.launch);
        // The rise is along the node's own z axis, the rocket's length in the model.
        for (const glm::vec3& p : kPoints) ExpectNear(Apply(launched, p), Apply(kBase, p + glm::vec3(0.0f, 0.0f, c.height)));
    }
    // Exact equality: at launch 0 the base must come back unchanged, with no rounding drift.
    EXPECT_EQ(launched_rocket(kBase, 0.0f), kBase);
}

// Stage 6 moves by (0, s, -s) and stage 8 by (0, -10s, -10s), so s = 2.5 gives (0, -25, -25).
// Negative values are not clamped and move the stages the other way.
TEST(RocketMotionTest, StagesSeparateInTheirOwnFramesTheBoostersTenTimesAsFast) {
    const struct {
        float separation;
        glm::vec3 stage6;
        glm::vec3 stage8;
    } cases[] = {{0.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
                 {1.0f, {0.0f, 1.0f, -1.0f}, {0.0f, -10.0f, -10.0f}},
                 {2.5f, {0.0f, 2.5f, -2.5f}, {0.0f, -25.0f, -25.0f}},
                 {-0.5f, {0.0f, -0.5f, 0.5f}, {0.0f, 5.0f, 5.0f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.separation);
        for (const glm::vec3& p : kPoints) {
            ExpectNear(Apply(separated_stage6(kBase, c.separation), p), Apply(kBase, p + c.stage6));
            ExpectNear(Apply(separated_stage8(kBase, c.separation), p), Apply(kBase, p + c.stage8));
        }
    }
}

}  // namespace
