/*
 * Tests three matrix helpers that place the launch rocket model: shrink_model_side, centre_on_box
 * and stand_on_floor. Each takes a node's transform and returns one whose added scale, shift or
 * turn acts in the node's own frame, before its transform. Every check runs over three node
 * transforms and three model points. It compares the returned matrix on each point with the
 * original transform applied to the point changed by hand.
 */
#include "scenes/scene_ko22launch/rocket_placement.h"

#include <gtest/gtest.h>

#include <vector>

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/vec4.hpp>

namespace {

using ko22launch::centre_on_box;
using ko22launch::shrink_model_side;
using ko22launch::stand_on_floor;

glm::vec3 Apply(const glm::mat4& m, const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what) {
    // Tolerance relative to the expected size, as model points reach 40000 before scaling.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-3f * (1.0f + std::abs(expected[i]))) << what << " axis " << i;
}

// Node transforms a loaded model brings: plain, a Z-up model turned Y-up and moved, a stretched one.
std::vector<glm::mat4> NodeTransforms() {
    // A transform that turns a Z-up model Y-up and moves it, so own-frame and world axes differ.
    const glm::mat4 z_up = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(3.0f, 4.0f, -5.0f)),
                                       -glm::half_pi<float>(), glm::vec3(1.0f, 0.0f, 0.0f));
    // Unequal scales per axis, so an offset applied in the wrong frame would come out a different
    // length.
    const glm::mat4 stretched = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(-7.0f, 0.5f, 2.0f)),
                                           glm::vec3(2.0f, 3.0f, 0.5f));
    return {glm::mat4(1.0f), z_up, stretched};
}

const std::vector<glm::vec3> kModelPoints{{0.0f, 0.0f, 0.0f}, {1000.0f, -2000.0f, 40000.0f}, {-250.0f, 75.0f, -3.0f}};

TEST(RocketPlacementTest, ShrinkingScalesTheModelSideByAThousandthAndKeepsTheNodesPosition) {
    for (const glm::mat4& t : NodeTransforms()) {
        const glm::mat4 shrunk = shrink_model_side(t);
        // The scale of 0.001 turns the model's millimetres into metres.
        for (const glm::vec3& p : kModelPoints) ExpectNear(Apply(shrunk, p), Apply(t, p * 0.001f), "model point");
        // Column 3 is the node's translation; a scale applied in the node's frame leaves it
        // exactly as it was.
        EXPECT_EQ(shrunk[3], t[3]);
    }
}

TEST(RocketPlacementTest, CentringMovesTheBoxCentreToWhereTheNodesOriginWasInItsOwnFrame) {
    const struct {
        glm::vec3 min;
        glm::vec3 max;
    } boxes[] = {{{-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}},
                 {{2.0f, 0.0f, -6.0f}, {4.0f, 50.0f, -2.0f}},
                 {{-0.002f, 0.0f, 0.0f}, {0.004f, 0.04f, 0.001f}}};
    for (const glm::mat4& t : NodeTransforms()) {
        for (const auto& box : boxes) {
            const glm::mat4 centred = centre_on_box(t, box.min, box.max);
            const glm::vec3 centre = (box.min + box.max) * 0.5f;
            // The box centre lands where the node's origin was, for example (3, 25, -4) for the
            // second box.
            ExpectNear(Apply(centred, centre), Apply(t, glm::vec3(0.0f)), "box centre");
            for (const glm::vec3& p : kModelPoints) ExpectNear(Apply(centred, p), Apply(t, p - centre), "model point");
        }
    }
}

TEST(RocketPlacementTest, StandingLiftsByTheLowestYAndTurnsHalfAboutZInTheNodesFrame) {
    for (const glm::mat4& t : NodeTransforms()) {
        for (const float lowest : {-12.5f, 0.0f, 3.0f}) {
            // The 99 and -99 are there to show that only the y of the lowest point is used.
            const glm::mat4 stood = stand_on_floor(t, glm::vec3(99.0f, lowest, -99.0f));
            // Only the lowest y counts; x and y turn over, z (the rocket's axis) stays.
            for (const glm::vec3& p : kModelPoints) {
                // The half turn about z negates x and y, and then y is shifted by -lowest. For
                // lowest -12.5, the point (-250, 75, -3) becomes (250, -62.5, -3) before the
                // node's transform.
                ExpectNear(Apply(stood, p), Apply(t, glm::vec3(-p.x, -p.y - lowest, p.z)), "model point");
            }
        }
    }
}

}  // namespace
