/*
 * These tests check ko22models::probe_transform by mapping points of the probe's own frame through
 * the matrix it returns. The cases cover the default tracks, pure scaling, quarter turns about y
 * and x, an axis whose length or sign changes, and axes that are tiny, huge, zero, NaN or
 * infinite. A second test demands bit-exact equality with translate-then-scale whenever nothing
 * turns.
 */
#include "scenes/scene_ko22models/probe_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/vec4.hpp>

namespace {

using ko22models::probe_transform;

// NaN and infinity appear as axis components to check that a non-finite axis gives no turn.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kQuarter = glm::half_pi<float>();

// w = 1 makes the matrix's translation apply to the point.
glm::vec3 Apply(const glm::mat4& m, const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

// Where points of the probe's own frame land: moved, scaled, turned about the axis in that order.
TEST(ProbeTransformTest, PlacesTheProbesPointsByPositionSizeAndTurn) {
    // Worked case, quarter turn about y: (1, 0, 0) turns to (0, 0, −1), is scaled by 2 to (0, 0,
    // −2), then moved by (1, 2, 3) to (1, 2, 1). With the reversed axis it ends at (1, 2, 5), and
    // with no turn at (3, 2, 3).
    const struct {
        const char* name;
        glm::vec3 position;
        float size;
        glm::vec3 axis;
        float angle;
        glm::vec3 point;
        glm::vec3 expected;
    } cases[] = {
        {"default tracks, origin", {5, 5, 5}, 1, {0, 1, 0}, 0, {0, 0, 0}, {5, 5, 5}},
        {"default tracks, unit x", {5, 5, 5}, 1, {0, 1, 0}, 0, {1, 0, 0}, {6, 5, 5}},
        {"no turn: translate then scale", {1, 2, 3}, 2, {0.3f, 0.5f, 0.8f}, 0, {1, 1, 1}, {3, 4, 5}},
        {"size 0 gathers all at the position", {1, 2, 3}, 0, {0, 1, 0}, 1, {4, 5, 6}, {1, 2, 3}},
        {"quarter turn about y", {1, 2, 3}, 2, {0, 1, 0}, kQuarter, {1, 0, 0}, {1, 2, 1}},
        {"axis length does not matter", {1, 2, 3}, 2, {0, 3, 0}, kQuarter, {1, 0, 0}, {1, 2, 1}},
        {"reversed axis turns back", {1, 2, 3}, 2, {0, -1, 0}, kQuarter, {1, 0, 0}, {1, 2, 5}},
        {"quarter turn about x", {0, 0, 0}, 1, {1, 0, 0}, kQuarter, {0, 1, 0}, {0, 0, 1}},
        {"tiny axis keeps its direction", {1, 2, 3}, 2, {0, 1e-30f, 0}, kQuarter, {1, 0, 0}, {1, 2, 1}},
        {"huge axis keeps its direction", {1, 2, 3}, 2, {0, 1e30f, 0}, kQuarter, {1, 0, 0}, {1, 2, 1}},
        {"zero axis turns nothing", {1, 2, 3}, 2, {0, 0, 0}, kQuarter, {1, 0, 0}, {3, 2, 3}},
        {"NaN axis turns nothing", {1, 2, 3}, 2, {kNaN, 1, 0}, kQuarter, {1, 0, 0}, {3, 2, 3}},
        {"infinite axis turns nothing", {1, 2, 3}, 2, {0, kInf, 0}, kQuarter, {1, 0, 0}, {3, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec3 p = Apply(probe_transform(c.position, c.size, c.axis, c.angle), c.point);
        // The 1e-5 tolerance absorbs the rounding of sin and cos at π/2.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], c.expected[i], 1e-5f) << i;
    }
}

TEST(ProbeTransformTest, WithoutATurnItIsExactlyTranslateThenScale) {
    const glm::mat4 expected = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(5, 5, 5)), glm::vec3(1.5f));
    // EXPECT_EQ is exact, so an angle of 0 must leave the matrix bit-for-bit equal to translate
    // then scale.
    EXPECT_EQ(probe_transform({5, 5, 5}, 1.5f, {0, 1, 0}, 0.0f), expected);
    // A zero axis must give the same exact matrix even with a nonzero angle.
    EXPECT_EQ(probe_transform({5, 5, 5}, 1.5f, {0, 0, 0}, 2.0f), expected);
    EXPECT_EQ(probe_transform({5, 5, 5}, 1.0f, {0, 1, 0}, 0.0f), glm::translate(glm::mat4(1.0f), glm::vec3(5, 5, 5)));
}

}  // namespace
