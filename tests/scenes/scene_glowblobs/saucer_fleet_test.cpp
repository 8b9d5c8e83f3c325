/*
 * Tests the saucer fleet helpers. They cover fixed transforms for the light spheres and the engine
 * plane, and saucer transforms built from a position, Euler angles in degrees, a bob track and the
 * beat. They also cover the switch for the blue lights, the engine's fire look, and the fleet tint
 * applied to craft colours. Local helpers push points through a transform, compare vectors within
 * a tolerance, and recover a rotation angle or an HSL saturation, so the checks do not depend on
 * how each matrix is built.
 */
#include "scenes/scene_glowblobs/saucer_fleet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace {

// Applies the full affine transform to a point, so translation counts.
glm::vec3 Apply(const glm::mat4& m, const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Rotation angle of the matrix's upper 3 x 3, from its trace.
float RotationAngle(const glm::mat4& m) {
    // For a pure rotation, acos of (trace − 1) / 2 gives the angle in [0, π]; fmin stops rounding
    // past 1 from producing NaN.
    const float trace = m[0][0] + m[1][1] + m[2][2];
    return std::acos(std::fmin(1.0f, (trace - 1.0f) / 2.0f));
}

// There are eight spheres in four pairs: sphere 2k sits at the listed point, and sphere 2k + 1 at
// the same point with z negated. A unit step along x maps to 0.14, the scale along x of each
// sphere.
TEST(SaucerFleetTest, LightSpheresSitInMirroredPairsAtASeventhOfAUnitRadius) {
    const auto lights = glowblobs::LightSphereTransforms();
    const glm::vec3 expected[] = {{-0.95f, 0.25f, 0.55f}, {-0.15f, 0.25f, 0.52f}, {0.72f, 0.2f, 0.44f},
                                  {1.61f, 0.07f, 0.27f}};
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        ExpectNear(Apply(lights[2 * k], glm::vec3(0.0f)), expected[k]);
        ExpectNear(Apply(lights[2 * k + 1], glm::vec3(0.0f)), expected[k] * glm::vec3(1.0f, 1.0f, -1.0f));
        ExpectNear(Apply(lights[2 * k], glm::vec3(1.0f, 0.0f, 0.0f)) - expected[k], glm::vec3(0.14f, 0.0f, 0.0f));
    }
}

// The engine stands at (5.34, -0.56, 0), and its local x axis maps to -z, a quarter turn about y.
TEST(SaucerFleetTest, TheEnginePlaneStandsBehindTheSaucerTurnedAQuarter) {
    const glm::mat4 engine = glowblobs::EngineTransform();
    ExpectNear(Apply(engine, glm::vec3(0.0f)), glm::vec3(5.34f, -0.56f, 0.0f));
    ExpectNear(glm::mat3(engine) * glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, -1.0f));
}

// With angles (90, 0, 90), the z turn takes x to y, then the x turn takes y to z, so local x ends
// on +z. A bob of 0 means no rocking, so the position is unchanged.
TEST(SaucerFleetTest, AnglesTurnAboutXThenYThenZInDegrees) {
    const glm::mat4 blue = glowblobs::BlueSaucerTransform({0.0f, 8.0f, 0.0f}, {90.0f, 0.0f, 90.0f}, 0.0f, 12.0f);
    ExpectNear(Apply(blue, glm::vec3(0.0f)), glm::vec3(0.0f, 8.0f, 0.0f));
    // The z turn acts first on the saucer's own axes, then the x turn.
    ExpectNear(glm::mat3(blue) * glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f));

    // Red saucer 2 with a quarter turn about y maps local -x one unit to +z, so the transform
    // carries no scale.
    const glm::mat4 red = glowblobs::RedSaucerTransform(2, {22.0f, 8.4f, -12.6f}, {0.0f, 90.0f, 0.0f}, 0.0f, 5.0f);
    ExpectNear(Apply(red, glm::vec3(-1.0f, 0.0f, 0.0f)), glm::vec3(22.0f, 8.4f, -11.6f));
}

// Each saucer rocks by an amplitude times sin(pace × beat) about its own fixed axis, which the
// rotation leaves in place. At beat 10 the blue saucer rocks 0.21 sin 4.5 at bob 1 and twice that
// at bob 2. A bob of 0 gives no turn. Red index 3 lies outside the three red saucers and throws.
TEST(SaucerFleetTest, SaucersRockWithTheBeatAboutTheirOwnAxes) {
    struct Case {
        const char* name;
        glm::mat4 transform;
        float angle;
        glm::vec3 axis;
    };
    const float beat = 10.0f;
    const Case cases[] = {
        {"blue", glowblobs::BlueSaucerTransform({}, {}, 1.0f, beat), 0.21f * std::sin(0.45f * beat), {0.8f, 0.3f, 0.1f}},
        {"blue bob 2", glowblobs::BlueSaucerTransform({}, {}, 2.0f, beat), 0.42f * std::sin(0.45f * beat),
         {0.8f, 0.3f, 0.1f}},
        {"red 0", glowblobs::RedSaucerTransform(0, {}, {}, 1.0f, beat), 0.1f * std::sin(0.39f * beat),
         {0.8f, 0.1f, 0.2f}},
        {"red 1", glowblobs::RedSaucerTransform(1, {}, {}, 1.0f, beat), 0.11f * std::sin(0.35f * beat),
         {0.9f, 0.2f, 0.1f}},
        // The bob track scales both the pace and the size.
        {"red 2 bob 2", glowblobs::RedSaucerTransform(2, {}, {}, 2.0f, beat), 0.26f * std::sin(0.62f * beat),
         {0.7f, 0.1f, 0.3f}},
        {"red bob 0", glowblobs::RedSaucerTransform(1, {}, {}, 0.0f, beat), 0.0f, {0.9f, 0.2f, 0.1f}},
        {"blue bob 0", glowblobs::BlueSaucerTransform({}, {}, 0.0f, beat), 0.0f, {0.8f, 0.3f, 0.1f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(RotationAngle(c.transform), std::fabs(c.angle), 1e-3f);
        const glm::vec3 axis = glm::normalize(c.axis);
        ExpectNear(glm::mat3(c.transform) * axis, axis);
    }
    EXPECT_THROW(glowblobs::RedSaucerTransform(3, {}, {}, 1.0f, beat), std::out_of_range);
}

// The value is truncated toward zero, and any nonzero whole part lights the blue colour: 0.9 and
// -0.9 are off, while -1 and 3.5 are on.
TEST(SaucerFleetTest, BlueLightsSwitchByTheTruncatedTrack) {
    const struct {
        float value;
        bool on;
    } cases[] = {{1.0f, true}, {0.9f, false}, {0.0f, false}, {-0.9f, false}, {-1.0f, true}, {3.5f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(glowblobs::BlueLightEmission(c.value), c.on ? glm::vec3(0.2f, 0.6f, 1.0f) : glm::vec3(0.0f));
    }
}

// Above zero the fire is on and the emission is the track value in every channel. At zero, below
// zero, or NaN (which fails the above-zero test), the fire is off, the previous colour is kept
// with alpha 0, and the emission is black.
TEST(SaucerFleetTest, EnginesShowTheFireTintedByTheFleetWhileTheTrackIsAboveZero) {
    const glm::vec4 previous(0.3f, 0.4f, 0.5f, 0.6f);
    const glowblobs::EngineLook full = glowblobs::GetEngineLook(1.0f, glowblobs::kRedColor, previous);
    EXPECT_TRUE(full.fire_on);
    EXPECT_EQ(full.base_color, glm::vec4(1.0f, 0.2f, 0.2f, 0.2f));
    EXPECT_EQ(full.emissive_color, glm::vec3(1.0f));

    const glowblobs::EngineLook half = glowblobs::GetEngineLook(0.5f, glowblobs::kBlueColor, previous);
    EXPECT_TRUE(half.fire_on);
    EXPECT_EQ(half.base_color, glm::vec4(0.2f, 0.6f, 1.0f, 0.1f));
    EXPECT_EQ(half.emissive_color, glm::vec3(0.5f));

    for (const float off : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(off);
        const glowblobs::EngineLook look = glowblobs::GetEngineLook(off, glowblobs::kRedColor, previous);
        EXPECT_FALSE(look.fire_on);
        EXPECT_EQ(look.base_color, glm::vec4(0.3f, 0.4f, 0.5f, 0.0f));
        EXPECT_EQ(look.emissive_color, glm::vec3(0.0f));
    }
}

// Saturation of a colour as HSL has it, from its largest and smallest channels.
float Saturation(const glm::vec3& c) {
    const float high = std::fmax(c.r, std::fmax(c.g, c.b));
    const float low = std::fmin(c.r, std::fmin(c.g, c.b));
    const float lightness = (high + low) / 2.0f;
    // Equal channels mean grey; returning early also avoids 0 / 0 for pure black or pure white.
    if (high == low) return 0.0f;
    return (high - low) / (1.0f - std::fabs(2.0f * lightness - 1.0f));
}

// Painting keeps the craft's alpha and never raises a channel above the craft's. It leaves the
// fleet's leading channel above the others, with saturation over 0.4. Black under red stays black.
TEST(SaucerFleetTest, TheCraftsGreysTakeTheirFleetsColourAndKeepTheirAlpha) {
    struct Case {
        const char* name;
        glm::vec4 craft;
        glm::vec4 fleet;
        int strongest;  // the channel that leads: 0 red, 2 blue
    } cases[] = {
        {"white under red", {1.0f, 1.0f, 1.0f, 1.0f}, glowblobs::kRedColor, 0},
        {"mid grey under red", {0.5f, 0.5f, 0.5f, 0.7f}, glowblobs::kRedColor, 0},
        {"white under blue", {1.0f, 1.0f, 1.0f, 1.0f}, glowblobs::kBlueColor, 2},
        {"dark grey under blue", {0.2f, 0.2f, 0.2f, 0.4f}, glowblobs::kBlueColor, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec4 painted = glowblobs::FleetPaintedColor(c.craft, c.fleet);
        // Saturated enough to read as the fleet's colour on a big screen, never brighter than the craft.
        EXPECT_GT(Saturation(glm::vec3(painted)), 0.4f);
        for (int k = 0; k < 3; ++k) {
            EXPECT_LE(painted[k], c.craft[k] + 1e-6f);
            if (k != c.strongest) {
                EXPECT_LT(painted[k], painted[c.strongest]);
            }
        }
        EXPECT_EQ(painted.a, c.craft.a);
    }
    EXPECT_EQ(glowblobs::FleetPaintedColor(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), glowblobs::kRedColor),
              glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

}  // namespace
